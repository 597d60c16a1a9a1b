#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace mapctl {

// The divider of a map that compares two figures: a vertical line across the
// map with a handle in its middle, and the compared figure's caption at its
// right top. Sizes are logical pixels, drawn `devicePerLogical` device pixels
// each.
class SwipeDivider
{
public:
    // How far from the line a press still takes it, in logical pixels.
    static constexpr qreal kGrip = 6.0;
    // Width and height of the handle, in logical pixels.
    static constexpr qreal kHandleWidth = 14.0;
    static constexpr qreal kHandleHeight = 40.0;

    // Whether the logical pixel `x` lies on the line at `lineX` or its handle.
    static bool hits(qreal x, qreal lineX);

    // The handle's rectangle for a line at `lineX` over `area`.
    static QRectF handle(const QRectF &area, qreal lineX, qreal devicePerLogical = 1.0);

    // The box the caption takes at the line's right top (empty without caption).
    static QRectF captionBox(QPainter &painter, const QRectF &area, qreal lineX, const QString &caption,
                             qreal devicePerLogical = 1.0);

    // Draws the line, its handle and `caption` over `area` (painter
    // coordinates) with the line at `lineX`.
    static void paint(QPainter &painter, const QRectF &area, qreal lineX, const QString &caption,
                      qreal devicePerLogical = 1.0);
};

} // namespace mapctl
