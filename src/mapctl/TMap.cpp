#include "TMap.h"

#include "BackgroundFrame.h"
#include "ClassPatch.h"
#include "ImageLayer.h"
#include "LayerRenderer.h"
#include "KeptFrame.h"
#include "LayerState.h"
#include "MapLayer.h"
#include "MapOverlay.h"
#include "MapView.h"
#include "PictureTiles.h"
#include "RasterData.h"
#include "SwipeDivider.h"

#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mapctl {

struct TMapPrivate
{
    explicit TMapPrivate(TMap *q) : layers(q) {}

    MapLayers layers;

    // The area asked for; what is shown is this area fitted to the widget.
    MapRectangle requested;
    bool extentSet = false;

    QImage back;
    MapRectangle backExtent; // the area the back buffer shows
    bool backValid = false;
    bool drawing = false;
    quint64 viewSerial = 1;
    quint64 frameSerial = 0; // viewSerial of the back buffer's frame
    MapRectangle lastViewExtent;
    QSize lastViewPixels;

    enum class Drag { None, Rectangle, Pan };
    Drag drag = Drag::None;
    QEventLoop *dragLoop = nullptr;
    bool dragCancelled = false;
    QPointF dragStart;
    QPointF dragCurrent;
    Qt::MouseButton dragButton = Qt::NoButton;

    Qt::MouseButtons held;
    QPointF pressPos;
    struct PendingUp
    {
        bool pending = false;
        int button = 0, shift = 0, x = 0, y = 0;
    } pendingUp;

    QSet<QString> reportedFiles;

    // Composition of the kept layer pictures. A mark says which picture of
    // which layer a frame was composed of, bottom layer first.
    struct Mark
    {
        const MapLayer *layer = nullptr;
        bool visible = false;
        quint64 serial = 0;
        bool operator==(const Mark &o) const
        {
            return layer == o.layer && visible == o.visible && (!visible || serial == o.serial);
        }
    };
    std::vector<Mark> marks;     // of the frame being drawn
    std::vector<Mark> backMarks; // of the back buffer
    // When one layer changes again and again (an overlay switched on and
    // off), the layers below it (on white) and above it are kept composed,
    // and a frame is those two pictures and the layer's.
    int split = -1; // position of that layer in splitMarks, or -1
    std::vector<Mark> splitMarks;
    QImage below;
    QImage above;
    QRect aboveBounds;
    // The tiles of `above`, and of the changing layer's picture, that hold
    // anything: only those are laid over the frame.
    mapctl::PictureTiles aboveTiles;
    mapctl::PictureTiles changingTiles;
    const MapLayer *changingLayer = nullptr;
    quint64 changingSerial = 0;
    quint64 keptSerial = 0; // counts the pictures `below` and `above` made
    // The frame last made in one pass while the painter's pixels still hold
    // it: where it lies, of which `below` and `above`, and of which layers.
    struct Composed
    {
        const uchar *bits = nullptr;
        quint64 kept = 0;
        std::vector<Mark> marks;
    } composed;

    // Navigation.
    MapRectangle maximum; // zooming out about a point stops here
    bool wheelZoom = false;
    bool previewing = false; // the back buffer is shown scaled until the zoom settles
    QTimer settle;

    std::vector<MapOverlay *> overlays; // drawn over the back buffer, in this order
    // A comparison with a second figure: its layer, the frame of its side
    // (drawn with the back buffer, for the same view), and the divider.
    struct Comparison
    {
        ImageLayer layer;
        QString caption;
        QImage frame;
        QImage layersAbove; // scratch: every layer but the figure, on transparent
        bool dragging = false;
        bool tracked = false; // mouse tracking as it was before the comparison
    };
    std::shared_ptr<Comparison> compare;
    qreal divider = 0.5;

    // Frames that only recolour an image's classes patch the back buffer.
    ClassPatch classPatch;

    // Frames of new views drawn off the user-interface thread.
    bool drawInBackground = false;
    BackgroundFrame background;

    // Whether a frame can be shown moved or scaled without drawing one
    // first: the back buffer's, or, drawing in the background, any the map has.
    bool hasFrameToMove() const { return backValid || (drawInBackground && !back.isNull()); }
};

} // namespace mapctl

using mapctl::TMapPrivate;

namespace {

// A wheel zoom has settled when no wheel event came for this long.
constexpr int kSettleMs = 180;
// Zoom factor of one wheel notch (120 eighths of a degree); touchpads that
// report pixels zoom by one notch per this many pixels.
constexpr double kNotchFactor = 1.25;
constexpr double kPixelsPerNotch = 60.0;
// Ctrl+Left and Ctrl+Right move a comparison's divider by this part of the width.
constexpr double kDividerStep = 1.0 / 32.0;

// Smallest and largest width or height of an area the map shows, in map units.
constexpr double kMinimumSize = 1e-3;
constexpr double kMaximumSize = 1e15;
// Far from the origin an area must be larger, so that its pixels still lie
// apart in double precision: at least this part of its centre's distance
// from the origin in either direction. And it may always be as large as
// this many times that distance, so that an area reaching that far can be
// shown whole.
constexpr double kRelativeMinimumSize = 1e-9;
constexpr double kRelativeMaximumSize = 4.0;
// No area is larger than this, so that its sides and its centre stay finite.
constexpr double kLargestSize = 1e307;

bool finite(const MapRectangle &r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.width)
        && std::isfinite(r.height);
}

int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

MapRectangle centred(double cx, double cy, double width, double height)
{
    return MapRectangle{cx - width / 2.0, cy + height / 2.0, width, height};
}

} // namespace

TMap::TMap(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<TMapPrivate>(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Karte"));
    setMouseTracking(false);
    d->settle.setSingleShot(true);
    d->settle.setInterval(kSettleMs);
    connect(&d->settle, &QTimer::timeout, this, [this]() { settleZoom(); });
}

TMap::~TMap()
{
    if (d->dragLoop)
        d->dragLoop->quit();
    for (MapOverlay *overlay : d->overlays)
        overlay->m_map = nullptr;
}

// ---------------------------------------------------------------- extent

namespace {

QSizeF viewSize(const QWidget *w)
{
    return QSizeF(std::max(1, w->width()), std::max(1, w->height()));
}

} // namespace

namespace {

// The area to show for a wanted area `r` (see the class comment): positive,
// finite sizes within the limits; `pointScale` is the scale kept for a point.
bool normalised(MapRectangle &r, const QSizeF &s, double pointScale)
{
    if (!finite(r))
        return false;
    if (r.width < 0) {
        r.left += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.top -= r.height;
        r.height = -r.height;
    }
    const double cx = r.left + r.width / 2.0;
    const double cy = r.top - r.height / 2.0;
    if (r.width == 0.0 && r.height == 0.0) {
        r.width = pointScale * s.width();
        r.height = pointScale * s.height();
    } else if (r.width == 0.0) {
        r.width = r.height * s.width() / s.height();
    } else if (r.height == 0.0) {
        r.height = r.width * s.height() / s.width();
    }
    const double reach = std::max(std::abs(cx), std::abs(cy));
    const double smallest = std::max(kMinimumSize, reach * kRelativeMinimumSize);
    const double largest = std::max(kMaximumSize, std::min(reach * kRelativeMaximumSize, kLargestSize));
    r.width = std::clamp(r.width, smallest, largest);
    r.height = std::clamp(r.height, smallest, largest);
    r = centred(cx, cy, r.width, r.height);
    return finite(r);
}

// The area shown for the wanted area `r` on a widget of size `s`: square
// pixels, at least `r`, centred on it.
MapRectangle shownArea(const MapRectangle &r, const QSizeF &s)
{
    const double scale = std::max(r.width / s.width(), r.height / s.height());
    return centred(r.left + r.width / 2.0, r.top - r.height / 2.0, scale * s.width(),
                   scale * s.height());
}

} // namespace

MapRectangle TMap::Extent() const
{
    const QSizeF s = viewSize(this);
    if (d->extentSet)
        return shownArea(d->requested, s);
    // Until an extent is set the map shows all its layers.
    MapRectangle r = d->layers.fullExtent();
    if (!d->layers.hasExtent() || !normalised(r, s, 1.0))
        r = MapRectangle{0.0, s.height(), s.width(), s.height()};
    return shownArea(r, s);
}

double TMap::scale() const
{
    return Extent().width / viewSize(this).width();
}

void TMap::setExtent(const MapRectangle &extent)
{
    MapRectangle r = extent;
    if (!normalised(r, viewSize(this), scale()))
        return;
    if (d->extentSet && r == d->requested)
        return; // the same view: the kept picture stays valid
    d->requested = r;
    d->extentSet = true;
    layersChanged();
}

MapRectangle TMap::fullExtent() const
{
    return d->layers.fullExtent();
}

MapPoint TMap::pixelToMapPoint(float x, float y) const
{
    const MapRectangle e = Extent();
    const double s = e.width / viewSize(this).width();
    return MapPoint{e.left + double(x) * s, e.top - double(y) * s};
}

QPointF TMap::mapPointToPixel(double x, double y) const
{
    const MapRectangle e = Extent();
    const double s = e.width / viewSize(this).width();
    return QPointF((x - e.left) / s, (e.top - y) / s);
}

void TMap::zoomAbout(const QPointF &pixel, double factor)
{
    if (!(factor > 0.0) || !std::isfinite(factor) || !std::isfinite(pixel.x()) || !std::isfinite(pixel.y()))
        return;
    const MapRectangle shown = Extent();
    const MapPoint p = pixelToMapPoint(float(pixel.x()), float(pixel.y()));
    MapRectangle r{p.x - (p.x - shown.left) * factor, p.y + (shown.top - p.y) * factor, shown.width * factor,
                   shown.height * factor};
    const MapRectangle &limit = d->maximum;
    if (factor > 1.0 && !limit.isEmpty() && (limit.width < r.width || limit.height < r.height))
        r = limit;
    setExtent(r);
}

void TMap::setMaximumExtent(const MapRectangle &extent)
{
    d->maximum = finite(extent) && !extent.isEmpty() ? extent : MapRectangle{};
}

MapRectangle TMap::maximumExtent() const
{
    return d->maximum;
}

void TMap::setWheelZoom(bool on)
{
    d->wheelZoom = on;
}

bool TMap::wheelZoom() const
{
    return d->wheelZoom;
}

void TMap::finishZoom()
{
    if (!d->previewing && !d->settle.isActive())
        return;
    d->settle.stop();
    settleZoom();
}

void TMap::settleZoom()
{
    const QPointer<TMap> self(this);
    d->previewing = false;
    if (d->drawInBackground)
        update(); // the paint event starts the frame
    else
        redraw();
    if (self)
        emit zoomSettled();
}

void TMap::wheelEvent(QWheelEvent *event)
{
    if (!d->wheelZoom || d->drag != TMapPrivate::Drag::None || d->drawing) {
        event->ignore();
        return;
    }
    event->accept();
    const double notches = !event->pixelDelta().isNull() ? event->pixelDelta().y() / kPixelsPerNotch
                                                          : event->angleDelta().y() / 120.0;
    if (notches == 0.0 || !std::isfinite(notches))
        return;
    if (!d->previewing) {
        // The picture shown scaled until the zoom settles.
        if (!d->hasFrameToMove())
            redraw();
        d->previewing = true;
    }
    // Forward (away from the user) zooms in.
    zoomAbout(event->position(), std::pow(kNotchFactor, -std::clamp(notches, -10.0, 10.0)));
    d->settle.start();
}

void TMap::centreOn(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const MapRectangle shown = Extent();
    const MapRectangle r = centred(x, y, shown.width, shown.height);
    if (d->extentSet && r == d->requested)
        return;
    d->requested = r;
    d->extentSet = true;
    layersChanged();
}

// ---------------------------------------------------------------- layers

MapLayers *TMap::Layers()
{
    return &d->layers;
}

const MapLayers *TMap::Layers() const
{
    return &d->layers;
}

void TMap::layersChanged()
{
    if (d->drawing)
        return;
    d->backValid = false;
    // A frame drawn for the map as it was is of no use.
    d->background.cancel();
    update();
}

void TMap::layerFileRead(MapLayer *layer)
{
    mapctl::LayerState &s = layer->state();
    if (s.error.isEmpty()) {
        d->reportedFiles.remove(s.file);
        return;
    }
    if (s.errorReported)
        return;
    s.errorReported = true;
    if (d->reportedFiles.contains(s.file))
        return;
    d->reportedFiles.insert(s.file);
    emit loadError(s.error);
}

// ---------------------------------------------------------------- drawing

namespace {

// Pictures of layers, bottom first, composed over what `p` holds.
template <typename Marks>
QRect blendLayers(QPainter &p, const Marks &marks, std::size_t from, std::size_t to)
{
    QRect bounds;
    for (std::size_t k = from; k < to && k < marks.size(); ++k) {
        if (!marks[k].visible)
            continue;
        const mapctl::LayerState &s = const_cast<MapLayer *>(marks[k].layer)->state();
        if (s.pictureBounds.isEmpty())
            continue;
        p.drawImage(QRectF(s.pictureBounds), s.shownPicture(), QRectF(s.pictureBounds));
        bounds |= s.pictureBounds;
    }
    return bounds;
}

// The picture under `painter` where it maps the view's `pixels` one to one
// onto the device's pixels, as a picture of its own over the same memory:
// layers are drawn straight onto it. A null picture when the painter
// scales, clips inside the view, blends other than normally or is not on a
// picture of 32-bit pixels.
QImage pixelsUnder(QPainter &painter, const QSize &pixels)
{
    if (!painter.device() || painter.device()->devType() != QInternal::Image || !painter.paintEngine()
        || painter.paintEngine()->type() != QPaintEngine::Raster)
        return QImage();
    auto *image = static_cast<QImage *>(painter.device());
    if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        return QImage();
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return QImage();
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return QImage();
    const QRect view(QPoint(0, 0), pixels);
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() != 1 || !clip.boundingRect().contains(view))
            return QImage();
    }
    const QRect onDevice = view.translated(int(t.dx()), int(t.dy()));
    if (!image->rect().contains(onDevice))
        return QImage();
    // The painter draws into this very memory: no copy of the picture's data
    // is made (constBits() does not detach).
    uchar *bits = const_cast<uchar *>(image->constBits()) + qsizetype(onDevice.top()) * image->bytesPerLine()
        + qsizetype(onDevice.left()) * 4;
    return QImage(bits, pixels.width(), pixels.height(), image->bytesPerLine(), image->format());
}

// Numbers the kept pictures of all layers, recoloured ones too: a frame
// knows by them which pictures it was composed of.
quint64 nextPictureSerial()
{
    static quint64 drawings = 0;
    return ++drawings;
}

} // namespace

bool TMap::drawLayers(QPainter &painter, const mapctl::MapView &view, bool kept, int figure,
                      const mapctl::LayerState *instead)
{
    using Mark = TMapPrivate::Mark;
    const QPointer<TMap> self(this);
    const MapRectangle placement = d->layers.vectorExtent();
    const qintptr hdc = reinterpret_cast<qintptr>(&painter);
    const bool toPicture = painter.device() && painter.device()->devType() == QInternal::Image
        && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
        && painter.deviceTransform().type() <= QTransform::TxScale;
    kept = kept && toPicture;
    const int count = d->layers.Count();
    const QRect frame(QPoint(0, 0), view.pixels);

    // The kept frame: the pictures below and above the layer that changed
    // last, expected to hold again. Layers are composed in drawing order, so
    // that what the layer signals' handlers draw lies above their layer; in a
    // kept frame the expected layers are composed at once (those below at
    // the start, those above before the top layer's last signal).
    enum class Stage { Normal, Below, Above } stage = Stage::Normal;
    // The first frame of a view: no kept picture can serve it, and most
    // frames of a view are its only one (while the map is panned or
    // zoomed). Its layers are drawn straight into it; their pictures are
    // made in the first frame that changes a layer in the same view.
    const bool fresh = kept && d->viewSerial != d->frameSerial;
    if (fresh) {
        d->split = -1;
        d->splitMarks.clear();
    }
    const int split = d->split;
    std::vector<Mark> &marks = d->marks;
    marks.clear();
    // With no handler drawing between the layers, a kept frame is made in
    // one pass at the end, once all layers are found as expected: `below`
    // copied, the changing layer and `above` laid over it row by row. Until
    // then the copy and the changing layer are pending.
    const bool drawnBetween = isSignalConnected(QMetaMethod::fromSignal(&TMap::OnBeforeLayerDraw))
        || isSignalConnected(QMetaMethod::fromSignal(&TMap::OnAfterLayerDraw));
    bool belowPending = false;
    const QImage *changingPending = nullptr;
    // A frame that is not made in one pass leaves the painter's pixels as
    // no such frame.
    const TMapPrivate::Composed last = std::exchange(d->composed, TMapPrivate::Composed{});
    QImage composed; // the painter's pixels, while something is pending
    const auto unpend = [&] {
        if (!belowPending)
            return;
        mapctl::PictureTiles::copy(d->below, composed);
        if (changingPending)
            d->changingTiles.blendOnto(*changingPending, composed);
        belowPending = false;
        changingPending = nullptr;
    };
    if (kept) {
        if (split >= 0 && split < count && int(d->splitMarks.size()) == count && d->below.size() == view.pixels) {
            stage = Stage::Below;
            QImage onto = pixelsUnder(painter, view.pixels);
            if (!onto.isNull() && !drawnBetween) {
                composed = onto;
                belowPending = true;
            } else if (!onto.isNull()) {
                mapctl::PictureTiles::copy(d->below, onto);
            } else {
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(QPointF(0, 0), d->below);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
        } else if (QImage onto = pixelsUnder(painter, view.pixels); !onto.isNull()) {
            mapctl::PictureTiles::fill(onto, 0xffffffffu);
        } else {
            painter.fillRect(frame, Qt::white);
        }
    }

    QImage scratch; // one layer's picture at a time, cleared where drawn on
    QRect scratchBounds;
    // A layer drawn straight through the painter, without kept pictures.
    auto drawUnkept = [&](const mapctl::LayerState &s) {
        QImage onto;
        if (toPicture)
            onto = pixelsUnder(painter, view.pixels);
        if (!toPicture) {
            mapctl::LayerRenderer::paint(s, view, placement, painter);
        } else if (!onto.isNull()) {
            mapctl::LayerRenderer::renderOver(s, view, placement, onto);
        } else {
            scratchBounds = mapctl::LayerRenderer::render(s, view, placement, scratch, scratchBounds);
            if (!s.classColours.isPlain())
                s.classColours.recolour(scratch, scratch, scratchBounds);
            if (!scratchBounds.isEmpty())
                painter.drawImage(QRectF(scratchBounds), scratch, QRectF(scratchBounds));
        }
    };
    if (!kept && figure >= count && instead)
        drawUnkept(*instead);
    // With nothing drawn between the layers, the first frame of a view is
    // drawn with all its layers at once: each band of rows by one thread.
    bool drawnAtOnce = false;
    if (fresh && !drawnBetween) {
        QImage onto = pixelsUnder(painter, view.pixels);
        if (!onto.isNull()) {
            std::vector<const mapctl::LayerState *> bottomFirst;
            for (int i = count - 1; i >= 0; --i)
                if (const MapLayer *layer = d->layers.at(i); layer && layer->visible())
                    bottomFirst.push_back(&layer->state());
            mapctl::LayerRenderer::renderAllOver(bottomFirst, view, placement, onto);
            drawnAtOnce = true;
        }
    }
    for (int i = count - 1; i >= 0; --i) {
        emit OnBeforeLayerDraw(this, qint16(i), hdc);
        if (!self)
            return false;
        MapLayer *layer = d->layers.at(i);
        const bool visible = layer && layer->visible();
        QImage onto;
        if (!kept && i == figure) {
            if (instead)
                drawUnkept(*instead);
        } else if (visible && !kept) {
            drawUnkept(layer->state());
        } else if (kept && fresh && visible && !(onto = pixelsUnder(painter, view.pixels)).isNull()) {
            mapctl::LayerState &s = layer->state();
            if (!drawnAtOnce)
                mapctl::LayerRenderer::renderOver(s, view, placement, onto);
            s.pictureValid = false;
            marks.push_back(Mark{layer, true, 0});
        } else if (kept) {
            Mark mark{layer, false, 0};
            if (visible) {
                mapctl::LayerState &s = layer->state();
                mapctl::PictureKey key;
                key.data = s.vector ? static_cast<const void *>(s.vector.get())
                                    : static_cast<const void *>(s.raster.get());
                key.symbol = s.symbol;
                key.labelField = s.labelField;
                key.labelAlignment = s.labelAlignment;
                key.placement = s.raster && !s.raster->georeferenced ? placement : MapRectangle{};
                key.viewSerial = d->viewSerial;
                if (!s.pictureValid || !(s.pictureKey == key)) {
                    s.pictureBounds = mapctl::LayerRenderer::render(s, view, placement, s.picture,
                                                                    s.pictureBounds);
                    s.pictureKey = key;
                    s.pictureValid = true;
                    s.pictureSerial = nextPictureSerial();
                }
                quint64 serial = s.pictureSerial;
                if (!s.classColours.isPlain()) {
                    // The kept picture recoloured by the image's class rules.
                    if (!s.recolouredValid || s.recolouredFrom != s.pictureSerial) {
                        mapctl::LayerRenderer::renderRecoloured(s, view, placement, s.recoloured);
                        s.recolouredFrom = s.pictureSerial;
                        s.recolouredValid = true;
                        s.recolouredSerial = nextPictureSerial();
                    }
                    serial = s.recolouredSerial;
                }
                mark = Mark{layer, true, serial};
            }
            marks.push_back(mark);
            const int k = int(marks.size()) - 1;
            if (stage == Stage::Below && k < split && !(mark == d->splitMarks[std::size_t(k)])) {
                // Not as expected: composed one by one from here.
                belowPending = false;
                painter.fillRect(frame, Qt::white);
                blendLayers(painter, marks, 0, std::size_t(k) + 1);
                stage = Stage::Normal;
            } else if (stage == Stage::Below && k == split) {
                if (mark.layer == d->splitMarks[std::size_t(k)].layer) {
                    QImage onto;
                    if (mark.visible && !(onto = pixelsUnder(painter, view.pixels)).isNull()) {
                        // The changing layer, in the tiles it draws on.
                        const mapctl::LayerState &s = layer->state();
                        if (d->changingLayer != mark.layer || d->changingSerial != mark.serial
                            || d->changingTiles.pictureSize() != view.pixels) {
                            d->changingTiles.scan(s.shownPicture(), s.pictureBounds);
                            d->changingLayer = mark.layer;
                            d->changingSerial = mark.serial;
                        }
                        if (belowPending)
                            changingPending = &s.shownPicture();
                        else
                            d->changingTiles.blendOnto(s.shownPicture(), onto);
                    } else {
                        if (mark.visible)
                            unpend();
                        blendLayers(painter, marks, std::size_t(k), std::size_t(k) + 1);
                    }
                    stage = Stage::Above;
                } else {
                    belowPending = false;
                    painter.fillRect(frame, Qt::white);
                    blendLayers(painter, marks, 0, std::size_t(k) + 1);
                    stage = Stage::Normal;
                }
            } else if (stage == Stage::Above && !(mark == d->splitMarks[std::size_t(k)])) {
                unpend();
                blendLayers(painter, marks, std::size_t(split) + 1, std::size_t(k) + 1);
                stage = Stage::Normal;
            } else if (stage == Stage::Normal) {
                blendLayers(painter, marks, std::size_t(k), std::size_t(k) + 1);
            }
            if (stage == Stage::Above && i == 0 && belowPending && d->aboveTiles.pictureSize() == view.pixels) {
                // When the painter's pixels hold the last frame made this way,
                // of the same layers but the changing one, only the tiles
                // that layer's picture holds are made again.
                bool same = last.bits == composed.constBits() && last.kept == d->keptSerial
                    && last.marks.size() == marks.size();
                for (std::size_t m = 0; same && m < marks.size(); ++m)
                    same = int(m) == split || last.marks[m] == marks[m];
                const mapctl::PictureTiles *only = nullptr;
                if (same && !(last.marks[std::size_t(split)] == marks[std::size_t(split)])) {
                    const Mark &was = last.marks[std::size_t(split)], &now = marks[std::size_t(split)];
                    if (was.visible != now.visible && was.layer == now.layer && d->changingLayer == now.layer
                        && d->changingSerial == (was.visible ? was.serial : now.serial)
                        && d->changingTiles.pictureSize() == view.pixels)
                        only = &d->changingTiles;
                    else
                        same = false;
                }
                if (!same || only)
                    mapctl::PictureTiles::compose(d->below, changingPending, &d->changingTiles, d->above,
                                                  d->aboveTiles, composed, only);
                d->composed = TMapPrivate::Composed{composed.constBits(), d->keptSerial, marks};
                belowPending = false;
                changingPending = nullptr;
                stage = Stage::Normal;
            } else if (stage == Stage::Above && i == 0) {
                unpend();
                QImage onto;
                if (d->aboveTiles.pictureSize() == view.pixels
                    && !(onto = pixelsUnder(painter, view.pixels)).isNull())
                    d->aboveTiles.blendOnto(d->above, onto);
                else if (!d->aboveBounds.isEmpty())
                    painter.drawImage(QRectF(d->aboveBounds), d->above, QRectF(d->aboveBounds));
                stage = Stage::Normal;
            }
        }
        emit OnAfterLayerDraw(this, qint16(i), hdc);
        if (!self)
            return false;
    }
    unpend();
    if (fresh) {
        // Composed of no kept pictures: the next change composes anew.
        d->backMarks.clear();
    } else if (kept) {
        keepAroundChange(view.pixels);
    }
    if (kept)
        d->frameSerial = d->viewSerial;
    return true;
}

void TMap::keepAroundChange(const QSize &pixels)
{
    using Mark = TMapPrivate::Mark;
    const std::vector<Mark> &marks = d->marks;
    const std::size_t n = marks.size();
    // The one layer that changed since the last frame, if only one did.
    int changed = -1;
    if (d->backMarks.size() == n) {
        for (std::size_t k = 0; k < n; ++k) {
            if (marks[k] == d->backMarks[k])
                continue;
            changed = changed == -1 ? int(k) : -2;
        }
    }
    d->backMarks = marks;
    if (changed < 0 || changed == d->split) {
        if (changed == -2 || n != d->splitMarks.size()) {
            d->split = -1;
            d->splitMarks.clear();
            d->below = QImage();
            d->above = QImage();
            d->aboveTiles.clear();
            ++d->keptSerial;
        }
        if (changed == d->split && changed >= 0)
            d->splitMarks = marks;
        return;
    }
    // Keep what lies below and above the changing layer.
    d->split = changed;
    d->splitMarks = marks;
    if (d->below.size() != pixels) {
        d->below = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        d->above = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    ++d->keptSerial;
    d->below.fill(Qt::white);
    d->above.fill(Qt::transparent);
    {
        QPainter p(&d->below);
        blendLayers(p, marks, 0, std::size_t(changed));
    }
    {
        QPainter p(&d->above);
        d->aboveBounds = blendLayers(p, marks, std::size_t(changed) + 1, n);
    }
    d->aboveTiles.scan(d->above, d->aboveBounds);
}

void TMap::redraw()
{
    if (d->drawing)
        return;
    d->drawing = true;

    const qreal dpr = devicePixelRatioF();
    const QSize pixels = devicePixels();
    // A frame being drawn in the background is of no use now.
    d->background.cancel();
    // Drawn in device pixels, shown at the screen's ratio. The picture is
    // held here while it is drawn: a layer signal's handler may delete the map.
    QImage back = std::move(d->back);
    if (back.size() != pixels) {
        back = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        d->backMarks.clear();
    }
    back.setDevicePixelRatio(1.0);
    // A wheel zoom still settling is drawn now; it is reported when it settles.
    d->previewing = false;

    const mapctl::MapView view = currentView(pixels);
    if (view.extent != d->lastViewExtent || pixels != d->lastViewPixels) {
        ++d->viewSerial;
        d->lastViewExtent = view.extent;
        d->lastViewPixels = pixels;
    }

    d->marks.clear();
    if (d->compare) {
        d->classPatch.forget();
        if (!drawComparison(back, view))
            return;
        if (d->compare)
            d->compare->frame.setDevicePixelRatio(dpr);
    } else {
        // A kept frame of this view nearer in its class colours to the one
        // asked for is patched instead (before a painter holds the picture).
        if (d->frameSerial == d->viewSerial)
            d->classPatch.takeNearerFrame(back, d->layers, view, d->viewSerial, d->layers.vectorExtent());
        QPainter painter(&back);
        // Only an image's class colours changed since the frame in the back
        // buffer, in the same view: the frame is patched where those classes
        // lie, and the layer signals are raised as for a drawing.
        const QPointer<TMap> self(this);
        const qintptr hdc = reinterpret_cast<qintptr>(&painter);
        const MapRectangle placement = d->layers.vectorExtent();
        const auto raise = [&](int index, bool before) {
            if (before)
                emit OnBeforeLayerDraw(this, qint16(index), hdc);
            else
                emit OnAfterLayerDraw(this, qint16(index), hdc);
            return !self.isNull();
        };
        using Patch = mapctl::ClassPatch::Result;
        const Patch patched = d->frameSerial == d->viewSerial
            ? d->classPatch.patch(back, d->layers, view, d->viewSerial, placement, raise)
            : Patch::NotPatched;
        if (patched == Patch::MapGone || (patched == Patch::NotPatched && !drawLayers(painter, view, true)))
            return;
        d->classPatch.frameDrawn(d->layers, view, d->viewSerial, d->layers.vectorExtent());
    }
    back.setDevicePixelRatio(dpr);
    d->back = std::move(back);
    d->backExtent = view.extent;
    d->backValid = true;
    d->drawing = false;
    update();
}

QSize TMap::devicePixels() const
{
    const qreal dpr = devicePixelRatioF();
    return QSize(std::max(1, qRound(std::max(1, width()) * dpr)), std::max(1, qRound(std::max(1, height()) * dpr)));
}

mapctl::MapView TMap::currentView(const QSize &pixels) const
{
    mapctl::MapView view;
    view.extent = Extent();
    view.pixels = pixels;
    view.scale = view.extent.width / pixels.width();
    view.devicePixelRatio = devicePixelRatioF();
    view.labelFont = font();
    return view;
}

void TMap::setDrawInBackground(bool on)
{
    d->drawInBackground = on;
    if (!on && d->background.pending()) {
        d->background.cancel();
        layersChanged();
    }
}

bool TMap::drawsInBackground() const
{
    return d->drawInBackground;
}

bool TMap::drawingInBackground() const
{
    return d->background.pending();
}

namespace {

bool sameView(const mapctl::MapView &a, const mapctl::MapView &b)
{
    return a.extent == b.extent && a.pixels == b.pixels && a.devicePixelRatio == b.devicePixelRatio
        && a.labelFont == b.labelFont;
}

} // namespace

bool TMap::drawsFrameInBackground(const QSize &pixels)
{
    // Only a new view (a comparison draws two frames at once).
    if (!d->drawInBackground || d->back.isNull() || d->compare)
        return false;
    const mapctl::MapView view = currentView(pixels);
    if (view.extent == d->backExtent && d->back.size() == pixels)
        return false;
    if (d->background.pending() && sameView(d->background.view(), view))
        return true;
    // Called on the drawing thread, which the map outlives (its going waits
    // for the job): the frame is taken on the map's thread, unless the map
    // went before the call came (events to a deleted object are dropped).
    TMap *map = this;
    d->background.start(d->layers, view, d->layers.vectorExtent(), [map] {
        QMetaObject::invokeMethod(map, [map] { map->takeBackgroundFrame(); }, Qt::QueuedConnection);
    });
    return true;
}

void TMap::takeBackgroundFrame()
{
    std::unique_ptr<mapctl::BackgroundFrame::Frame> frame = d->background.take();
    if (!frame)
        return;
    // Still the frame the map needs: the same view, no comparison, no frame
    // being drawn here.
    const QSize pixels = devicePixels();
    const auto needed = [&] { return !d->drawing && !d->compare && sameView(frame->view, currentView(pixels)); };
    if (!needed()) {
        update();
        return;
    }
    // The layer signals, raised as for a drawing; what the handlers draw
    // lies over the finished frame.
    {
        const QPointer<TMap> self(this);
        QPainter painter(&frame->picture);
        const qintptr hdc = reinterpret_cast<qintptr>(&painter);
        d->drawing = true;
        for (int i = d->layers.Count() - 1; i >= 0; --i) {
            emit OnBeforeLayerDraw(this, qint16(i), hdc);
            if (!self)
                return;
            emit OnAfterLayerDraw(this, qint16(i), hdc);
            if (!self)
                return;
        }
        d->drawing = false;
    }
    if (!needed()) {
        update();
        return;
    }
    // A handler changed a layer (a layer shown at some scales only): the
    // frame is drawn in full after all.
    const std::vector<mapctl::ClassPatch::Shown> now =
        mapctl::ClassPatch::shownOf(d->layers, d->layers.vectorExtent());
    bool same = now.size() == frame->shown.size();
    for (std::size_t k = 0; same && k < now.size(); ++k)
        same = now[k].sameDrawing(frame->shown[k]) && now[k].colours == frame->shown[k].colours;
    if (!same) {
        redraw();
        return;
    }
    const mapctl::MapView &view = frame->view;
    if (view.extent != d->lastViewExtent || pixels != d->lastViewPixels) {
        ++d->viewSerial;
        d->lastViewExtent = view.extent;
        d->lastViewPixels = pixels;
    }
    // As the first frame of a view drawn here: composed of no kept pictures.
    for (int i = 0; i < d->layers.Count(); ++i)
        if (MapLayer *layer = d->layers.at(i); layer && layer->visible())
            layer->state().pictureValid = false;
    d->marks.clear();
    d->backMarks.clear();
    d->composed = TMapPrivate::Composed{};
    d->frameSerial = d->viewSerial;
    d->classPatch.frameDrawn(d->layers, view, d->viewSerial, d->layers.vectorExtent());
    frame->picture.setDevicePixelRatio(view.devicePixelRatio);
    d->background.recycle(std::exchange(d->back, std::move(frame->picture)));
    d->backExtent = view.extent;
    d->backValid = true;
    update();
}

QRectF TMap::backBufferPlace() const
{
    const MapRectangle e = Extent();
    const MapRectangle &b = d->backExtent;
    const double s = e.width / viewSize(this).width();
    return QRectF((b.left - e.left) / s, (e.top - b.top) / s, b.width / s, b.height / s);
}

void TMap::renderTo(QPainter &painter, const QRectF &target, qreal devicePixelsPerLogicalPixel)
{
    if (d->drawing || !painter.isActive() || !target.isValid() || target.isEmpty()
        || !(devicePixelsPerLogicalPixel > 0.0) || !std::isfinite(devicePixelsPerLogicalPixel))
        return;
    const QRectF device = painter.deviceTransform().mapRect(target);
    if (!(device.width() >= 1.0 && device.height() >= 1.0) || device.width() > 1e5 || device.height() > 1e5)
        return;
    d->drawing = true;
    // On a picture that the painter only scales and moves, the map is drawn
    // straight onto the picture's own pixels, the target rounded to whole
    // pixels: no layer picture is made and scaled onto it.
    const QTransform transform = painter.deviceTransform();
    const bool onPixels = painter.device() && painter.device()->devType() == QInternal::Image
        && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
        && transform.type() <= QTransform::TxScale && transform.m11() > 0.0 && transform.m22() > 0.0;
    const QRect devicePixels(QPoint(qRound(device.left()), qRound(device.top())),
                             QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
    const QSize pixels = onPixels && !devicePixels.isEmpty()
        ? devicePixels.size()
        : QSize(int(std::ceil(device.width() - 1e-6)), int(std::ceil(device.height() - 1e-6)));

    mapctl::MapView view;
    view.extent = shownArea(Extent(), QSizeF(pixels));
    view.pixels = pixels;
    view.scale = view.extent.width / pixels.width();
    view.devicePixelRatio = devicePixelsPerLogicalPixel;
    view.labelFont = font();
    // Labels are chosen in the painter's own units, which do not change with
    // the device's resolution (a page's units): every resolution of the same
    // page shows the same labels. The ratio is rounded so that equal pages
    // give equal fonts, whatever the rounding of their transforms.
    const qreal devicePerUnit = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    view.labelArea = target.size();
    view.labelExtent = shownArea(Extent(), target.size());
    view.labelUnitsPerLogical = devicePerUnit > 0.0
        ? std::max(1.0 / 1024.0, std::round(devicePixelsPerLogicalPixel / devicePerUnit * 1024.0) / 1024.0)
        : devicePixelsPerLogicalPixel;

    const QPointer<TMap> self(this);
    painter.save();
    if (onPixels && !devicePixels.isEmpty()) {
        painter.resetTransform();
        painter.fillRect(devicePixels, Qt::white);
        painter.setClipRect(devicePixels, Qt::IntersectClip);
        painter.translate(devicePixels.topLeft());
    } else {
        painter.fillRect(target, Qt::white);
        painter.setClipRect(target, Qt::IntersectClip);
        painter.translate(target.topLeft());
        painter.scale(target.width() / pixels.width(), target.height() / pixels.height());
    }
    bool alive = true;
    if (const std::shared_ptr<TMapPrivate::Comparison> keep = d->compare) {
        // As the widget shows it: own figure left of the divider, the
        // compared one right of it, the divider and caption over both.
        const int figure = figureIndex();
        const qreal x = d->divider * pixels.width();
        painter.save();
        painter.setClipRect(QRectF(0, 0, x, pixels.height()), Qt::IntersectClip);
        alive = drawLayers(painter, view, false);
        painter.restore();
        if (alive) {
            painter.save();
            painter.setClipRect(QRectF(x, 0, pixels.width() - x, pixels.height()), Qt::IntersectClip);
            alive = drawLayers(painter, view, false, figure, &keep->layer.state());
            painter.restore();
        }
        if (alive)
            mapctl::SwipeDivider::paint(painter, QRectF(QPointF(0, 0), QSizeF(pixels)), x, keep->caption,
                                        devicePixelsPerLogicalPixel);
    } else {
        alive = drawLayers(painter, view, false);
    }
    painter.restore();
    if (alive && self)
        d->drawing = false;
}

QImage TMap::picture() const
{
    return d->back;
}

void TMap::setPrepareClassChanges(bool on)
{
    d->classPatch.setPreparing(on, d->layers);
}

bool TMap::classChangesPrepared()
{
    return d->classPatch.prepared(d->layers);
}

void TMap::paintEvent(QPaintEvent *event)
{
    const QSize pixels = devicePixels();
    // A frame of a new view being drawn in the background: the one the map
    // has is shown where its area lies now.
    bool placed = d->previewing;
    if (!d->drawing && !d->previewing && (!d->backValid || d->back.size() != pixels)) {
        if (drawsFrameInBackground(pixels))
            placed = true;
        else
            redraw();
    }

    QPainter p(this);
    // A kept frame as the view stands now: moved while panning, scaled
    // while a wheel zoom settles.
    auto show = [&](const QImage &frame) {
        const QPointF dragged = d->drag == TMapPrivate::Drag::Pan ? d->dragCurrent - d->dragStart : QPointF();
        if (placed && !frame.isNull()) {
            const QRectF where = backBufferPlace().translated(dragged);
            if (std::abs(where.width() - width()) < 1e-6 && std::abs(where.height() - height()) < 1e-6)
                mapctl::KeptFrame::paintMoved(p, frame, where.topLeft(), QSizeF(size()));
            else
                mapctl::KeptFrame::paintScaled(p, frame, where, QSizeF(size()));
            return false;
        }
        if (d->drag == TMapPrivate::Drag::Pan) {
            mapctl::KeptFrame::paintMoved(p, frame, dragged, QSizeF(size()));
            return false;
        }
        // The frame is opaque: copied, not blended.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), frame);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return true;
    };
    bool plain = true;
    if (d->compare) {
        // Own figure left of the divider, the compared one right of it.
        const qreal x = dividerX();
        p.save();
        p.setClipRect(QRectF(0, 0, x, height()));
        plain = show(d->back);
        p.restore();
        p.save();
        p.setClipRect(QRectF(x, 0, width() - x, height()));
        show(d->compare->frame);
        p.restore();
        mapctl::SwipeDivider::paint(p, QRectF(rect()), x, d->compare->caption);
    } else {
        plain = show(d->back);
    }
    // What is drawn over the map moves with the picture while panning.
    paintOverlays(p, d->drag == TMapPrivate::Drag::Pan ? d->dragCurrent - d->dragStart : QPointF(),
                  event->region());
    if (!plain)
        return;
    if (d->drag == TMapPrivate::Drag::Rectangle) {
        const QRectF band = QRectF(d->dragStart, d->dragCurrent).normalized();
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(band);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(band);
    }
    if (hasFocus()) {
        // Keys zoom and pan the map while it has the focus: keyboard users
        // see where it is.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

// ---------------------------------------------------------------- overlays

namespace {

OverlayView overlayView(const TMap *map, const MapRectangle &extent, const QPointF &shift)
{
    OverlayView view;
    view.extent = extent;
    view.scale = extent.width / std::max(1, map->width());
    view.shift = shift;
    return view;
}

} // namespace

void TMap::addOverlay(MapOverlay *overlay)
{
    if (!overlay || overlay->m_map == this)
        return;
    if (overlay->m_map)
        overlay->m_map->removeOverlay(overlay);
    overlay->m_map = this;
    overlay->m_painted = QRegion();
    d->overlays.push_back(overlay);
    overlayChanged(overlay);
}

void TMap::removeOverlay(MapOverlay *overlay)
{
    const auto it = std::find(d->overlays.begin(), d->overlays.end(), overlay);
    if (it == d->overlays.end())
        return;
    d->overlays.erase(it);
    overlay->m_map = nullptr;
    if (!overlay->m_painted.isEmpty())
        update(overlay->m_painted.intersected(rect()));
}

void TMap::overlayChanged(MapOverlay *overlay)
{
    // Only where it was and where it goes: the back buffer is copied there
    // again and the overlays drawn over it.
    const QRegion area = overlay->repaintArea(overlayView(this, Extent(), QPointF()), overlay->m_painted)
                             .intersected(rect());
    if (!area.isEmpty())
        update(area);
}

void TMap::paintOverlays(QPainter &painter, const QPointF &shift, const QRegion &dirty)
{
    if (d->overlays.empty())
        return;
    OverlayView view = overlayView(this, Extent(), shift);
    view.dirty = dirty;
    for (MapOverlay *overlay : d->overlays) {
        overlay->paint(painter, view);
        overlay->m_painted = overlay->area(view);
    }
}

void TMap::resizeEvent(QResizeEvent *)
{
    d->backValid = false;
}

// ---------------------------------------------------------------- mouse

void TMap::mousePressEvent(QMouseEvent *event)
{
    if (d->previewing || d->settle.isActive()) {
        // A zoom still settling ends before anything else happens.
        const QPointer<TMap> alive(this);
        finishZoom();
        if (!alive)
            return;
    }
    if (d->compare && event->button() == Qt::LeftButton && d->drag == TMapPrivate::Drag::None
        && mapctl::SwipeDivider::hits(event->position().x(), dividerX())) {
        // The divider is taken; the tools see nothing of this press.
        d->compare->dragging = true;
        setCursor(Qt::SplitHCursor);
        return;
    }
    d->held |= event->button();
    d->pressPos = event->position();
    d->pendingUp.pending = false;
    const QPointer<TMap> self(this);
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   qRound(event->position().x()), qRound(event->position().y()));
    if (!self)
        return;
    // A release that ended a drag started in the handler is reported now,
    // after the press has been handled.
    if (d->pendingUp.pending) {
        d->pendingUp.pending = false;
        emit MouseUp(d->pendingUp.button, d->pendingUp.shift, d->pendingUp.x, d->pendingUp.y);
    }
}

void TMap::mouseMoveEvent(QMouseEvent *event)
{
    if (d->compare) {
        if (d->compare->dragging) {
            moveDivider(event->position().x() / std::max(1, width()));
            return;
        }
        if (d->drag == TMapPrivate::Drag::None) {
            if (mapctl::SwipeDivider::hits(event->position().x(), dividerX()))
                setCursor(Qt::SplitHCursor);
            else
                unsetCursor();
        }
    }
    if (d->drag != TMapPrivate::Drag::None) {
        d->dragCurrent = event->position();
        update();
    }
}

void TMap::mouseReleaseEvent(QMouseEvent *event)
{
    if (d->compare && d->compare->dragging && event->button() == Qt::LeftButton) {
        d->compare->dragging = false;
        moveDivider(event->position().x() / std::max(1, width()));
        if (!mapctl::SwipeDivider::hits(event->position().x(), dividerX()))
            unsetCursor();
        return;
    }
    d->held &= ~event->button();
    const int button = buttonCode(event->button());
    const int shift = shiftCode(event->modifiers());
    const int x = qRound(event->position().x());
    const int y = qRound(event->position().y());
    if (d->drag != TMapPrivate::Drag::None && event->button() == d->dragButton) {
        d->dragCurrent = event->position();
        d->pendingUp = {true, button, shift, x, y};
        if (d->dragLoop)
            d->dragLoop->quit();
        return;
    }
    emit MouseUp(button, shift, x, y);
}

void TMap::keyPressEvent(QKeyEvent *event)
{
    if (d->drag != TMapPrivate::Drag::None && event->key() == Qt::Key_Escape) {
        d->dragCancelled = true;
        if (d->dragLoop)
            d->dragLoop->quit();
        return;
    }
    if (d->compare && (event->modifiers() & Qt::ControlModifier)
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const qreal step = event->key() == Qt::Key_Left ? -kDividerStep : kDividerStep;
        // From a step's edge, so that steps land on the same places.
        moveDivider(std::round(d->divider / kDividerStep) * kDividerStep + step);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMap::hideEvent(QHideEvent *event)
{
    if (d->drag != TMapPrivate::Drag::None) {
        d->dragCancelled = true;
        if (d->dragLoop)
            d->dragLoop->quit();
    }
    QWidget::hideEvent(event);
}

bool TMap::event(QEvent *event)
{
    if (d->drag != TMapPrivate::Drag::None
        && (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)) {
        d->dragCancelled = true;
        if (d->dragLoop)
            d->dragLoop->quit();
    }
    return QWidget::event(event);
}

namespace {

// Runs a local event loop until the drag ends; false if the map went away.
bool runDrag(TMap *map, TMapPrivate *d)
{
    const QPointer<TMap> self(map);
    QEventLoop loop;
    d->dragLoop = &loop;
    loop.exec(QEventLoop::AllEvents);
    if (!self)
        return false;
    d->dragLoop = nullptr;
    return true;
}

Qt::MouseButton heldButton(Qt::MouseButtons held)
{
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held & b)
            return b;
    return Qt::NoButton;
}

} // namespace

MapRectangle TMap::dragRectangle()
{
    const Qt::MouseButton button = heldButton(d->held);
    if (d->drag != TMapPrivate::Drag::None || button == Qt::NoButton) {
        const MapPoint p = pixelToMapPoint(float(mapFromGlobal(QCursor::pos()).x()),
                                           float(mapFromGlobal(QCursor::pos()).y()));
        return MapRectangle{p.x, p.y, 0.0, 0.0};
    }
    d->drag = TMapPrivate::Drag::Rectangle;
    d->dragButton = button;
    d->dragCancelled = false;
    d->dragStart = d->pressPos;
    d->dragCurrent = d->pressPos;
    update();
    if (!runDrag(this, d.get()))
        return MapRectangle{};
    d->drag = TMapPrivate::Drag::None;
    update();
    if (d->dragCancelled)
        return Extent();

    const MapPoint a = pixelToMapPoint(float(d->dragStart.x()), float(d->dragStart.y()));
    const MapPoint b = pixelToMapPoint(float(d->dragCurrent.x()), float(d->dragCurrent.y()));
    return MapRectangle{std::min(a.x, b.x), std::max(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y)};
}

void TMap::dragPan()
{
    const Qt::MouseButton button = heldButton(d->held);
    if (d->drag != TMapPrivate::Drag::None || button == Qt::NoButton)
        return;
    if (!d->hasFrameToMove())
        redraw();
    d->drag = TMapPrivate::Drag::Pan;
    d->dragButton = button;
    d->dragCancelled = false;
    d->dragStart = d->pressPos;
    d->dragCurrent = d->pressPos;
    if (!runDrag(this, d.get()))
        return;
    d->drag = TMapPrivate::Drag::None;
    const QPointF moved = d->dragCurrent - d->dragStart;
    if (!d->dragCancelled && !moved.isNull()) {
        const MapRectangle shown = Extent();
        const double s = shown.width / viewSize(this).width();
        d->requested = MapRectangle{shown.left - moved.x() * s, shown.top + moved.y() * s,
                                    shown.width, shown.height};
        d->extentSet = true;
    }
    if (d->drawInBackground)
        layersChanged(); // the paint event starts the frame
    else
        redraw();
}

// ---------------------------------------------------------------- comparison

void TMap::compareWith(const QString &imageFile, const QString &caption)
{
    if (!d->compare) {
        d->compare = std::make_shared<TMapPrivate::Comparison>();
        d->compare->tracked = hasMouseTracking();
        // The cursor changes over the divider.
        setMouseTracking(true);
    }
    if (d->compare->layer.file() != imageFile)
        d->compare->layer.setFile(imageFile);
    d->compare->caption = caption;
    // The kept pictures of single frames start anew afterwards.
    d->backMarks.clear();
    d->split = -1;
    d->frameSerial = 0;
    layersChanged();
}

void TMap::endComparison()
{
    if (!d->compare)
        return;
    if (d->compare->dragging)
        unsetCursor();
    setMouseTracking(d->compare->tracked);
    d->compare.reset();
    unsetCursor();
    d->backMarks.clear();
    d->split = -1;
    d->frameSerial = 0;
    layersChanged();
}

bool TMap::comparing() const
{
    return bool(d->compare);
}

const MapLayer *TMap::comparedLayer() const
{
    return d->compare ? &d->compare->layer : nullptr;
}

QString TMap::comparedCaption() const
{
    return d->compare ? d->compare->caption : QString();
}

qreal TMap::divider() const
{
    return d->divider;
}

void TMap::setDivider(qreal part)
{
    if (!std::isfinite(part))
        return;
    part = std::clamp(part, 0.0, 1.0);
    if (part == d->divider)
        return;
    d->divider = part;
    // Both sides are kept: the frame is only composed anew.
    if (d->compare)
        update();
}

void TMap::moveDivider(qreal part)
{
    const qreal before = d->divider;
    setDivider(part);
    if (d->divider != before)
        emit dividerMoved(d->divider);
}

qreal TMap::dividerX() const
{
    return d->divider * std::max(1, width());
}

bool TMap::showsCompared(qreal x) const
{
    return d->compare && x >= dividerX();
}

QImage TMap::comparedPicture() const
{
    return d->compare ? d->compare->frame : QImage();
}

int TMap::figureIndex() const
{
    const int count = d->layers.Count();
    const MapLayer *bottom = d->layers.at(count - 1);
    return bottom && bottom->kind() == MapLayer::Kind::Image ? count - 1 : count;
}

bool TMap::drawComparison(QImage &back, const mapctl::MapView &view)
{
    // Held while drawing: a layer handler may end the comparison.
    const std::shared_ptr<TMapPrivate::Comparison> keep = d->compare;
    TMapPrivate::Comparison &c = *keep;
    const int figure = figureIndex();
    // Every layer but the figure once, for both sides.
    if (c.layersAbove.size() != view.pixels)
        c.layersAbove = QImage(view.pixels, QImage::Format_ARGB32_Premultiplied);
    c.layersAbove.fill(Qt::transparent);
    {
        QPainter painter(&c.layersAbove);
        if (!drawLayers(painter, view, false, figure, nullptr))
            return false;
    }
    const MapRectangle placement = d->layers.vectorExtent();
    auto side = [&](QImage &frame, const mapctl::LayerState *own) {
        if (frame.size() != view.pixels || frame.format() != QImage::Format_ARGB32_Premultiplied)
            frame = QImage(view.pixels, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(1.0);
        frame.fill(Qt::white);
        if (own)
            mapctl::LayerRenderer::renderOver(*own, view, placement, frame);
        QPainter painter(&frame);
        painter.drawImage(QPointF(0, 0), c.layersAbove);
    };
    const MapLayer *ownFigure = figure < d->layers.Count() ? d->layers.at(figure) : nullptr;
    side(back, ownFigure && ownFigure->visible() ? &ownFigure->state() : nullptr);
    side(c.frame, &c.layer.state());
    // No kept single-frame pictures stand for this frame.
    d->backMarks.clear();
    d->split = -1;
    d->frameSerial = 0;
    return true;
}
