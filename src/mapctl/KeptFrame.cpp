#include "KeptFrame.h"

#include "DrawingBands.h"
#include "ScaledFrame.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <functional>

namespace mapctl {

namespace {

// White where `covered` leaves the area free.
void fillAround(QPainter &p, const QRectF &covered, QSizeF size)
{
    const QRectF area(QPointF(0, 0), size);
    const QRectF inside = covered & area;
    if (inside.isEmpty()) {
        p.fillRect(area, Qt::white);
        return;
    }
    if (inside.top() > 0)
        p.fillRect(QRectF(0, 0, size.width(), inside.top()), Qt::white);
    if (inside.bottom() < size.height())
        p.fillRect(QRectF(0, inside.bottom(), size.width(), size.height() - inside.bottom()), Qt::white);
    if (inside.left() > 0)
        p.fillRect(QRectF(0, inside.top(), inside.left(), inside.height()), Qt::white);
    if (inside.right() < size.width())
        p.fillRect(QRectF(inside.right(), inside.top(), size.width() - inside.right(), inside.height()),
                   Qt::white);
}

// Paints through `paint` on all cores when `p` paints a large picture in
// memory at a whole scale: each band of the picture's rows through a
// painter of its own over the same memory, with `p`'s transform and clip
// and the band's rows as a further clip. False (nothing painted) otherwise.
bool paintInBands(QPainter &p, const std::function<void(QPainter &)> &paint)
{
    // A widget's painter paints into the window's picture (or the one the
    // widget is rendered into): the engine's device.
    QPaintEngine *engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return false;
    auto *image = static_cast<QImage *>(engine->paintDevice());
    if (image->depth() != 32 || DrawingBands::bandsFor(image->size()) <= 1)
        return false;
    const QTransform t = p.deviceTransform();
    const qreal scale = t.m11();
    if (t.type() > QTransform::TxScale || t.m22() != scale || scale < 1.0 || scale != std::floor(scale)
        || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) || p.opacity() != 1.0)
        return false;
    QRegion clip = p.hasClipping() ? t.map(p.clipRegion()) : QRegion(image->rect());
    // The part of the window the widget paints now.
    if (!engine->systemClip().isEmpty())
        clip &= engine->systemClip();
    // The painter draws into this very memory: no copy is made.
    uchar *bits = const_cast<uchar *>(image->constBits());
    const QSize size = image->size();
    const qsizetype stride = image->bytesPerLine();
    const QImage::Format format = image->format();
    const QPainter::RenderHints hints = p.renderHints();
    DrawingBands::run(DrawingBands::bandsFor(size), size.height(), [&](int, int top, int bottom) {
        QImage rows(bits, size.width(), size.height(), stride, format);
        QPainter q(&rows);
        q.setClipRegion(clip & QRect(0, top, size.width(), bottom - top + 1));
        q.setTransform(t);
        q.setRenderHints(hints);
        paint(q);
    });
    return true;
}

} // namespace

void KeptFrame::paintMoved(QPainter &p, const QImage &picture, QPointF offset, QSizeF size)
{
    auto paint = [&](QPainter &q) {
        q.setCompositionMode(QPainter::CompositionMode_Source);
        const QSizeF shown = picture.deviceIndependentSize();
        q.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
        q.drawImage(offset, picture);
        fillAround(q, QRectF(offset, shown), size);
    };
    if (paintInBands(p, paint))
        return;
    p.save();
    paint(p);
    p.restore();
}

void KeptFrame::paintScaled(QPainter &p, const QImage &picture, const QRectF &where, QSizeF size)
{
    const QRectF area(QPointF(0, 0), size);
    // Only the part of the picture that lands in the area.
    const QRectF visible = where & area;
    const bool shows = !visible.isEmpty() && !picture.isNull();
    QRectF source;
    if (shows) {
        const double sx = picture.width() / where.width();
        const double sy = picture.height() / where.height();
        source = QRectF((visible.left() - where.left()) * sx, (visible.top() - where.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
        // Gathered straight into the painter's picture where it can.
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setClipRect(area, Qt::IntersectClip);
        const bool gathered = ScaledFrame::paint(p, picture, visible, source);
        if (gathered)
            fillAround(p, where, size);
        p.restore();
        if (gathered)
            return;
    }
    auto paint = [&](QPainter &q) {
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.setRenderHint(QPainter::SmoothPixmapTransform, false);
        q.setClipRect(area, Qt::IntersectClip);
        if (shows)
            q.drawImage(visible, picture, source);
        fillAround(q, where, size);
    };
    if (paintInBands(p, paint))
        return;
    p.save();
    paint(p);
    p.restore();
}

} // namespace mapctl
