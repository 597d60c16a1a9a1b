#include "TMap.h"

#include "LayerRenderer.h"
#include "LayerState.h"
#include "MapLayer.h"
#include "MapView.h"
#include "RasterData.h"

#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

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
};

} // namespace mapctl

using mapctl::TMapPrivate;

namespace {

// Smallest and largest width or height of an area the map shows, in map units.
constexpr double kMinimumSize = 1e-3;
constexpr double kMaximumSize = 1e15;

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
}

TMap::~TMap()
{
    if (d->dragLoop)
        d->dragLoop->quit();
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
    r.width = std::clamp(r.width, kMinimumSize, kMaximumSize);
    r.height = std::clamp(r.height, kMinimumSize, kMaximumSize);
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

bool TMap::drawLayers(QPainter &painter, const mapctl::MapView &view, bool kept)
{
    const QPointer<TMap> self(this);
    const MapRectangle placement = d->layers.vectorExtent();
    const qintptr hdc = reinterpret_cast<qintptr>(&painter);
    const bool toPicture = painter.device() && painter.device()->devType() == QInternal::Image
        && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
        && painter.deviceTransform().type() <= QTransform::TxScale;
    QImage scratch;
    for (int i = d->layers.Count() - 1; i >= 0; --i) {
        emit OnBeforeLayerDraw(this, qint16(i), hdc);
        if (!self)
            return false;
        MapLayer *layer = d->layers.at(i);
        if (layer && layer->visible()) {
            mapctl::LayerState &s = layer->state();
            if (!toPicture) {
                mapctl::LayerRenderer::paint(s, view, placement, painter);
            } else if (kept) {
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
                }
                if (!s.pictureBounds.isEmpty())
                    painter.drawImage(QRectF(s.pictureBounds), s.picture, QRectF(s.pictureBounds));
            } else {
                const QRect bounds = mapctl::LayerRenderer::render(s, view, placement, scratch, QRect());
                if (!bounds.isEmpty())
                    painter.drawImage(QRectF(bounds), scratch, QRectF(bounds));
                scratch.fill(Qt::transparent);
            }
        }
        emit OnAfterLayerDraw(this, qint16(i), hdc);
        if (!self)
            return false;
    }
    return true;
}

void TMap::redraw()
{
    if (d->drawing)
        return;
    d->drawing = true;

    const qreal dpr = devicePixelRatioF();
    const QSize logical(std::max(1, width()), std::max(1, height()));
    const QSize pixels(std::max(1, qRound(logical.width() * dpr)),
                       std::max(1, qRound(logical.height() * dpr)));
    // Drawn in device pixels, shown at the screen's ratio. The picture is
    // held here while it is drawn: a layer signal's handler may delete the map.
    QImage back = std::move(d->back);
    if (back.size() != pixels)
        back = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    back.setDevicePixelRatio(1.0);
    back.fill(Qt::white);

    mapctl::MapView view;
    view.extent = Extent();
    view.pixels = pixels;
    view.scale = view.extent.width / pixels.width();
    view.devicePixelRatio = dpr;
    view.labelFont = font();
    if (view.extent != d->lastViewExtent || pixels != d->lastViewPixels) {
        ++d->viewSerial;
        d->lastViewExtent = view.extent;
        d->lastViewPixels = pixels;
    }

    {
        QPainter painter(&back);
        if (!drawLayers(painter, view, true))
            return;
    }
    back.setDevicePixelRatio(dpr);
    d->back = std::move(back);
    d->backExtent = view.extent;
    d->backValid = true;
    d->drawing = false;
    update();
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
    const QSize pixels(int(std::ceil(device.width() - 1e-6)), int(std::ceil(device.height() - 1e-6)));

    mapctl::MapView view;
    view.extent = shownArea(Extent(), QSizeF(pixels));
    view.pixels = pixels;
    view.scale = view.extent.width / pixels.width();
    view.devicePixelRatio = devicePixelsPerLogicalPixel;
    view.labelFont = font();

    const QPointer<TMap> self(this);
    painter.save();
    painter.fillRect(target, Qt::white);
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(target.width() / pixels.width(), target.height() / pixels.height());
    const bool alive = drawLayers(painter, view, false);
    painter.restore();
    if (alive && self)
        d->drawing = false;
}

QImage TMap::picture() const
{
    return d->back;
}

void TMap::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(std::max(1, qRound(std::max(1, width()) * dpr)),
                       std::max(1, qRound(std::max(1, height()) * dpr)));
    if (!d->drawing && (!d->backValid || d->back.size() != pixels))
        redraw();

    QPainter p(this);
    if (d->drag == TMapPrivate::Drag::Pan) {
        p.fillRect(rect(), Qt::white);
        p.drawImage(d->dragCurrent - d->dragStart, d->back);
        return;
    }
    p.drawImage(QPointF(0, 0), d->back);
    if (d->drag == TMapPrivate::Drag::Rectangle) {
        const QRectF band = QRectF(d->dragStart, d->dragCurrent).normalized();
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(band);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(band);
    }
}

void TMap::resizeEvent(QResizeEvent *)
{
    d->backValid = false;
}

// ---------------------------------------------------------------- mouse

void TMap::mousePressEvent(QMouseEvent *event)
{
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
    if (d->drag != TMapPrivate::Drag::None) {
        d->dragCurrent = event->position();
        update();
    }
}

void TMap::mouseReleaseEvent(QMouseEvent *event)
{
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
    if (!d->backValid)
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
    redraw();
}
