/*
 * Draws a round-headed pin whose tip stands on a map point, with an optional label to the right of
 * the head. set() and clear() store the state first and then call changed(), which passes the
 * change on to the map. paint() and bounds() both work out the tip from the view they are given
 * and share labelRect(), so the reported area follows what is drawn. Change the pin's size or pen
 * in one and the other must still fit.
 */
#include "MapPin.h"

#include "OverlayText.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The pin: a round head above its tip, in logical pixels.
constexpr double kHeadRadius = 6.0;
constexpr double kHeadAbove = 16.0; // from the tip to the head's centre

} // namespace

void MapPin::set(double x, double y, const QString &label)
{
    m_set = true;
    m_x = x;
    m_y = y;
    m_label = label;
    changed();
}

void MapPin::clear()
{
    // Clearing twice asks for no second repaint. The position and label keep their old values, so
    // only isSet() tells that they no longer count.
    if (!m_set)
        return;
    m_set = false;
    changed();
}

QRectF MapPin::labelRect(const QPointF &tip) const
{
    // The text starts 10 pixels right of the head's centre, which leaves 4 between it and the
    // head's edge.
    const QPointF head = tip - QPointF(0, kHeadAbove);
    return mapctl::OverlayText::box(m_label, head + QPointF(kHeadRadius + 4, 0), Qt::AlignLeft | Qt::AlignVCenter);
}

void MapPin::paint(QPainter &painter, const OverlayView &view) const
{
    if (!m_set)
        return;
    const QPointF tip = view.toPixel(m_x, m_y);
    const QPointF head = tip - QPointF(0, kHeadAbove);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pin;
    pin.moveTo(tip);
    pin.lineTo(head + QPointF(-kHeadRadius * 0.75, kHeadRadius * 0.6));
    // Angles run anticlockwise from three o'clock, so this goes from the lower left (215)
    // clockwise over the top to the lower right (-35). Closing the path then draws the right side
    // down to the tip.
    pin.arcTo(QRectF(head.x() - kHeadRadius, head.y() - kHeadRadius, 2 * kHeadRadius, 2 * kHeadRadius), 215, -250);
    pin.closeSubpath();
    // The wide white stroke goes first; the filled pin over it leaves about one pixel showing as a
    // rim.
    painter.setPen(QPen(QColor(255, 255, 255), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(pin);
    painter.setPen(QPen(QColor(110, 0, 0), 1.0));
    painter.setBrush(QColor(215, 30, 30));
    painter.drawPath(pin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(head, kHeadRadius * 0.35, kHeadRadius * 0.35);
    painter.restore();
    if (!m_label.isEmpty())
        mapctl::OverlayText::draw(painter, m_label, labelRect(tip));
}

QRectF MapPin::bounds(const OverlayView &view) const
{
    if (!m_set)
        return QRectF();
    const QPointF tip = view.toPixel(m_x, m_y);
    // The 3 pixels on each side take in the white stroke, which reaches 1.5 beyond the path. A tip
    // at (100, 100) gives x 91 to 109 and y 75 to 103.
    QRectF r(tip.x() - kHeadRadius - 3, tip.y() - kHeadAbove - kHeadRadius - 3, 2 * kHeadRadius + 6,
             kHeadAbove + kHeadRadius + 6);
    if (!m_label.isEmpty())
        r |= labelRect(tip);
    return r;
}
