/*
 * Draws a vertical divider with a grip and an optional caption over an area, and tells whether an
 * x position lies on it. paint() takes its layout from handle() and captionBox(), so both give the
 * very rectangles that are drawn. Sizes are multiplied by devicePerLogical there, while hits() has
 * no such factor and compares with the unscaled constants, so its two positions must be in logical
 * units.
 */
#include "SwipeDivider.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mapctl {

namespace {

constexpr qreal kCaptionPadding = 3.0;
constexpr qreal kCaptionGap = 4.0;
constexpr qreal kCaptionPixelSize = 11.0;

QFont captionFont(const QPainter &painter, qreal devicePerLogical)
{
    QFont font = painter.font();
    font.setBold(true);
    // Qt needs a pixel size above zero, hence the floor of 1. At a factor of 1.5, 16.5 rounds to
    // 17.
    font.setPixelSize(std::max(1, qRound(kCaptionPixelSize * devicePerLogical)));
    return font;
}

} // namespace

bool SwipeDivider::hits(qreal x, qreal lineX)
{
    // Height plays no part, so the divider can be hit along its whole length.
    return std::abs(x - lineX) <= std::max(kGrip, kHandleWidth / 2.0);
}

QRectF SwipeDivider::handle(const QRectF &area, qreal lineX, qreal devicePerLogical)
{
    const qreal w = kHandleWidth * devicePerLogical;
    // In an area lower than the handle, the handle shrinks to fit.
    const qreal h = std::min(kHandleHeight * devicePerLogical, area.height());
    return QRectF(lineX - w / 2.0, area.center().y() - h / 2.0, w, h);
}

QRectF SwipeDivider::captionBox(QPainter &painter, const QRectF &area, qreal lineX, const QString &caption,
                                qreal devicePerLogical)
{
    if (caption.isEmpty())
        return QRectF();
    const QFontMetricsF metrics(captionFont(painter, devicePerLogical), painter.device());
    const qreal pad = kCaptionPadding * devicePerLogical;
    const qreal gap = kCaptionGap * devicePerLogical;
    // Keeps a gap on both sides. With the right edge at 200, the line at 150 and a factor of 1, 42
    // remain; with the line at 195 the result is clamped to 0, which makes the box empty and
    // paint() skip the caption.
    const qreal room = std::max<qreal>(0.0, area.right() - lineX - 2 * gap);
    const qreal width = std::min(room, metrics.horizontalAdvance(caption) + 2 * pad);
    return QRectF(lineX + gap, area.top() + gap, width, metrics.height() + 2 * pad);
}

void SwipeDivider::paint(QPainter &painter, const QRectF &area, qreal lineX, const QString &caption,
                         qreal devicePerLogical)
{
    painter.save();
    // Intersecting keeps the clip the caller has set; restore() brings it back.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal unit = devicePerLogical;

    // The line: white with dark edges, seen on any colour.
    painter.fillRect(QRectF(lineX - 2.0 * unit, area.top(), 4.0 * unit, area.height()), QColor(40, 40, 40));
    painter.fillRect(QRectF(lineX - 1.0 * unit, area.top(), 2.0 * unit, area.height()), Qt::white);

    // The handle with two arrows pointing left and right.
    const QRectF grip = handle(area, lineX, unit);
    painter.setPen(QPen(QColor(40, 40, 40), 1.0 * unit));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(grip, 3.0 * unit, 3.0 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    const qreal cy = grip.center().y();
    // At a factor of 1 each arrow is 8 high, with its base 1 and its tip 5 away from the line.
    const qreal a = 4.0 * unit;
    QPainterPath arrows;
    arrows.moveTo(lineX - 1.0 * unit, cy - a);
    arrows.lineTo(lineX - 1.0 * unit - a, cy);
    arrows.lineTo(lineX - 1.0 * unit, cy + a);
    arrows.closeSubpath();
    arrows.moveTo(lineX + 1.0 * unit, cy - a);
    arrows.lineTo(lineX + 1.0 * unit + a, cy);
    arrows.lineTo(lineX + 1.0 * unit, cy + a);
    arrows.closeSubpath();
    painter.drawPath(arrows);

    // The compared figure's caption at the line's right top.
    const QRectF box = captionBox(painter, area, lineX, caption, unit);
    if (!box.isEmpty()) {
        painter.setPen(QPen(QColor(40, 40, 40), 1.0 * unit));
        painter.setBrush(QColor(255, 255, 255, 225));
        painter.drawRect(box);
        painter.setFont(captionFont(painter, unit));
        painter.setPen(Qt::black);
        const qreal pad = kCaptionPadding * unit;
        // Measured after setFont(), so that the text is shortened by the font it is drawn in; this
        // matters when captionBox() had to cut the width to the room left.
        const QFontMetricsF metrics(painter.font(), painter.device());
        painter.drawText(box.adjusted(pad, pad, -pad, -pad), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(caption, Qt::ElideRight, box.width() - 2 * pad));
    }
    painter.restore();
}

} // namespace mapctl
