#include "KeptFrame.h"

#include <QPainter>
#include <QRegion>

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

} // namespace

void KeptFrame::paintMoved(QPainter &p, const QImage &picture, QPointF offset, QSizeF size)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QSizeF shown = picture.deviceIndependentSize();
    p.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    p.drawImage(offset, picture);
    fillAround(p, QRectF(offset, shown), size);
    p.restore();
}

void KeptFrame::paintScaled(QPainter &p, const QImage &picture, const QRectF &where, QSizeF size)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF area(QPointF(0, 0), size);
    p.setClipRect(area, Qt::IntersectClip);
    // Only the part of the picture that lands in the area.
    const QRectF visible = where & area;
    if (!visible.isEmpty() && !picture.isNull()) {
        const double sx = picture.width() / where.width();
        const double sy = picture.height() / where.height();
        const QRectF source((visible.left() - where.left()) * sx, (visible.top() - where.top()) * sy,
                            visible.width() * sx, visible.height() * sy);
        p.drawImage(visible, picture, source);
    }
    fillAround(p, where, size);
    p.restore();
}

} // namespace mapctl
