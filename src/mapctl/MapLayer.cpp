/*
 * Keeps what one map layer shows and answers questions about its extent and colours. setFile()
 * fetches decoded data from the shared cache into the LayerState, which the renderer reads too.
 * Most setters store their value there and then call layerChanged() on the owning collection, if
 * there is one; only a new file passes true. Extent() and colorAt() work from the decoded data,
 * not from the kept picture.
 */
#include "MapLayer.h"

#include "DataCache.h"
#include "LayerRenderer.h"
#include "LayerState.h"
#include "MapLayers.h"
#include "RasterData.h"
#include "VectorData.h"

#include <algorithm>
#include <cmath>

namespace {

// The last path component, whichever separator the caller used.
QString lastComponent(const QString &path)
{
    // Without a separator both searches give -1, so mid(0) returns the whole text.
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

} // namespace

MapLayer::MapLayer(Kind kind)
    : d(std::make_unique<mapctl::LayerState>())
{
    d->kind = kind;
}

MapLayer::~MapLayer()
{
    // The owner is told here because d still exists in the destructor's body, so forget() can
    // still read the layer's state.
    if (d->owner)
        d->owner->forget(this);
}

MapLayer::Kind MapLayer::kind() const
{
    return d->kind;
}

void MapLayer::setFile(const QString &file)
{
    d->file = file;
    QString base = lastComponent(file);
    if (d->kind == Kind::Image) {
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        // Only the last extension goes: "relief.v2.tif" becomes "relief.v2". A dot at the very
        // start stays, or ".tif" would leave an empty name.
        if (dot > 0)
            base.truncate(dot);
    } else if (base.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) {
        base.chop(4);
    }
    d->name = base;

    // Both pointers are dropped first, so a failed read cannot leave the previous file's data
    // showing. Clearing errorReported lets a message about the new file be reported in its turn.
    d->vector.reset();
    d->raster.reset();
    d->error.clear();
    d->errorReported = false;
    d->pictureValid = false;
    if (d->kind == Kind::Shape) {
        mapctl::DataCache::Result r = mapctl::DataCache::instance().vector(file);
        d->vector = r.vector;
        d->error = r.error;
    } else {
        mapctl::DataCache::Result r = mapctl::DataCache::instance().raster(file);
        d->raster = r.raster;
        d->error = r.error;
    }
    // Comes last, so the owner finds the new name, data and error in place.
    if (d->owner)
        d->owner->layerChanged(this, true);
}

QString MapLayer::file() const
{
    return d->file;
}

QString MapLayer::name() const
{
    return d->name;
}

void MapLayer::setVisible(bool visible)
{
    if (d->visible == visible)
        return;
    d->visible = visible;
    if (d->owner)
        d->owner->layerChanged(this, false);
}

bool MapLayer::visible() const
{
    return d->visible;
}

// Writing through this reference does not call layerChanged(); PictureKey holds a symbol to
// compare, which tells a changed one from the one drawn.
MapSymbol &MapLayer::symbol()
{
    return d->symbol;
}

const MapSymbol &MapLayer::symbol() const
{
    return d->symbol;
}

void MapLayer::setLabelField(const QString &field)
{
    d->labelField = field;
    if (d->owner)
        d->owner->layerChanged(this, false);
}

QString MapLayer::labelField() const
{
    return d->labelField;
}

void MapLayer::setLabelHorzalignment(int alignment)
{
    d->labelAlignment = alignment;
    if (d->owner)
        d->owner->layerChanged(this, false);
}

int MapLayer::labelHorzalignment() const
{
    return d->labelAlignment;
}

MapRectangle MapLayer::Extent() const
{
    if (d->vector)
        return d->vector->extent;
    if (d->raster) {
        if (d->raster->georeferenced)
            return d->raster->extent;
        // The stretch area depends on the owner's vector layers, so it can change without this
        // layer changing; with none to go by, the image's own extent serves.
        if (d->owner) {
            const MapRectangle r = d->owner->vectorExtent();
            if (!r.isEmpty())
                return r;
        }
        return d->raster->extent;
    }
    return MapRectangle{};
}

QRgb MapLayer::colorAt(double x, double y) const
{
    const mapctl::RasterData *r = d->raster.get();
    if (!r || r->levels.empty() || r->fileWidth <= 0 || r->fileHeight <= 0)
        return 0;
    // The image's pixel grid where it is drawn: by its georeference, or
    // stretched over its extent.
    double gt[6];
    std::copy(r->geoTransform, r->geoTransform + 6, gt);
    if (!r->georeferenced) {
        const MapRectangle e = Extent();
        if (e.isEmpty())
            return 0;
        // Columns grow to the right and rows downwards while y grows upwards, hence the minus. An
        // extent with left 100 and width 50 over 200 columns gives 0.25 per column, so x = 110.1
        // falls in column 40.
        gt[0] = e.left;
        gt[1] = e.width / r->fileWidth;
        gt[3] = e.top;
        gt[5] = -e.height / r->fileHeight;
    }
    if (gt[1] == 0.0 || gt[5] == 0.0)
        return 0;
    const double c = std::floor((x - gt[0]) / gt[1]);
    const double rr = std::floor((y - gt[3]) / gt[5]);
    // Tested as doubles before any cast to int, and written negated so that NaN is turned away
    // too.
    if (!(c >= 0 && c < r->fileWidth && rr >= 0 && rr < r->fileHeight))
        return 0;
    const mapctl::RasterData::Level &level = r->levels.front();
    // The first level may be smaller than the file: column 999 of 1000 lands in column 249 of a
    // level 250 wide.
    const int col = std::clamp(int(c * level.width / r->fileWidth), 0, level.width - 1);
    const int row = std::clamp(int(rr * level.height / r->fileHeight), 0, level.height - 1);
    const QRgb premultiplied = r->classified
        ? r->palette.value(level.indices[std::size_t(row) * std::size_t(level.width) + std::size_t(col)])
        : level.rgba.pixel(col, row);
    // Callers get plain colour values, with the alpha divided out again; class colours set on the
    // layer play no part here.
    return qUnpremultiply(premultiplied);
}

void MapLayer::paintSymbol(QPainter &painter, const QRectF &box, qreal devicePixelsPerLogicalPixel) const
{
    mapctl::LayerRenderer::paintSymbol(*d, painter, box, devicePixelsPerLogicalPixel);
}

void MapLayer::setClassColours(const mapctl::ClassColours &colours)
{
    if (d->classColours == colours)
        return;
    d->classColours = colours;
    // Only the recoloured copy becomes stale; the plain picture stays valid and is what the next
    // copy is made from.
    d->recolouredValid = false;
    if (d->owner)
        d->owner->layerChanged(this, false);
}

const mapctl::ClassColours &MapLayer::classColours() const
{
    return d->classColours;
}

QString MapLayer::errorText() const
{
    return d->error;
}

MapLayers *MapLayer::collection() const
{
    return d->owner;
}

mapctl::LayerState &MapLayer::state()
{
    return *d;
}

const mapctl::LayerState &MapLayer::state() const
{
    return *d;
}
