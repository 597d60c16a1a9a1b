#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace mapctl {

// Frames shown while the map is moved or zoomed, before its layers are drawn
// again: the kept picture of the last drawing, moved or scaled, white where
// it does not reach. Both cost about one copy of the frame, and keep within
// a clip the painter has (one side of a comparison).
class KeptFrame
{
public:
    // Paints `picture` (opaque, with its devicePixelRatio) moved by `offset`
    // logical pixels into the area (0, 0, `size`) of `p`.
    static void paintMoved(QPainter &p, const QImage &picture, QPointF offset, QSizeF size);

    // Paints `picture` scaled into `where` (logical pixels) within the area
    // (0, 0, `size`) of `p`, without smoothing.
    static void paintScaled(QPainter &p, const QImage &picture, const QRectF &where, QSizeF size);
};

} // namespace mapctl
