/*
 * Draws a diagram from tables of arrows, groups and areas, scaled to fill the rectangle it is
 * given. A repaint passes the whole widget to paint(), which does all the drawing from back to
 * front, so the order of its loops matters. Arrow ends are not stored: arrowLine() measures the
 * text of both labels and cuts the line between their centres where it leaves one box and enters
 * the other.
 */
#include "DiagramPicture.h"

#include "Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

QFont labelFont()
{
    // Both labelBox() and paint() use this font, so the measured boxes match the drawn text.
    return Fonts::design(QStringLiteral("Times New Roman"), 15);
}

QFont headingFont()
{
    QFont font = labelFont();
    font.setBold(true);
    return font;
}

// The box around an area's label text, a little wider than the ink.
QRectF labelBox(const DiagramTable::Area &area)
{
    const QFontMetricsF metrics(labelFont());
    QRectF box;
    for (const DiagramTable::LabelLine &line : area.label) {
        // The start point lies on the baseline, where drawText() expects it, so the top is found
        // by going up by the ascent.
        const QRectF lineBox(line.start.x(), line.start.y() - metrics.ascent() + 2,
                             metrics.horizontalAdvance(line.text), metrics.ascent() + metrics.descent() - 3);
        box = box.isNull() ? lineBox : box.united(lineBox);
    }
    return box.adjusted(-3, -2, 3, 2);
}

// How far along `direction` from the centre of `box` its border lies.
qreal borderDistance(const QRectF &box, const QPointF &direction)
{
    const qreal halfWidth = box.width() / 2;
    const qreal halfHeight = box.height() / 2;
    // The result is a fraction of `direction`, not a length, and the side met first wins. For a
    // box 40 by 20 and direction (100, 20) it is min(20/100, 10/20) = 0.2. A zero direction leaves
    // the maximum.
    qreal t = std::numeric_limits<qreal>::max();
    if (!qFuzzyIsNull(direction.x()))
        t = qMin(t, halfWidth / qAbs(direction.x()));
    if (!qFuzzyIsNull(direction.y()))
        t = qMin(t, halfHeight / qAbs(direction.y()));
    return t;
}

void drawArrowHead(QPainter &painter, const QLineF &line)
{
    constexpr qreal length = 8.0;
    constexpr qreal halfWidth = 3.2;
    const QPointF tip = line.p2();
    // The lower limit avoids dividing by zero when both ends coincide; the head then shrinks to a
    // point.
    const QPointF unit = (line.p2() - line.p1()) / qMax<qreal>(line.length(), 1e-6);
    const QPointF normal(-unit.y(), unit.x());
    const QPointF base = tip - unit * length;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + normal * halfWidth);
    head.lineTo(base - normal * halfWidth);
    head.closeSubpath();
    painter.fillPath(head, kBlack);
}

} // namespace

DiagramPicture::DiagramPicture(QWidget *parent)
    : QWidget(parent)
{
    // Qt need not clear the background, since paint() fills the whole widget with white.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor DiagramPicture::labelColour(const DiagramTable::Area &area)
{
    return area.opensFigures() ? kRed : kBlack;
}

QLineF DiagramPicture::arrowLine(const DiagramTable::Area &from, const DiagramTable::Area &to)
{
    const QRectF fromBox = labelBox(from);
    const QRectF toBox = labelBox(to);
    const QPointF start = fromBox.center();
    const QPointF end = toBox.center();
    // Not normalised, because t1 and t2 are fractions of it. With centres 100 apart on a level and
    // boxes 40 and 60 wide, they are 0.2 and 0.3, so the arrow runs from 20 to 70.
    const QPointF direction = end - start;
    const qreal t1 = borderDistance(fromBox, direction);
    const qreal t2 = borderDistance(toBox, direction);
    if (t1 + t2 >= 1.0) // the boxes touch: a short arrow between the centres
        return QLineF(start + direction * 0.4, start + direction * 0.6);
    return QLineF(start + direction * t1, end - direction * t2);
}

void DiagramPicture::paint(QPainter &painter, const QRectF &target)
{
    painter.save();
    painter.translate(target.topLeft());
    // Width and height scale separately, so a target of other proportions stretches the picture.
    // Everything below is in the table's units.
    painter.scale(target.width() / DiagramTable::Width, target.height() / DiagramTable::Height);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, DiagramTable::Width, DiagramTable::Height), Qt::white);

    // Arrows first, so that frames, headings and labels lie on top.
    QPen arrowPen(kBlack, 1.1);
    arrowPen.setCapStyle(Qt::FlatCap);
    for (const DiagramTable::Arrow &arrow : DiagramTable::arrows()) {
        const DiagramTable::Area *from = DiagramTable::area(arrow.from);
        const DiagramTable::Area *to = DiagramTable::area(arrow.to);
        if (!from || !to)
            continue;
        const QLineF line = arrowLine(*from, *to);
        const QPointF unit = (line.p2() - line.p1()) / qMax<qreal>(line.length(), 1e-6);
        painter.setPen(arrowPen);
        // The shaft stops 6 units before the tip, inside the 8-unit head, so its flat end does not
        // blunt the point.
        painter.drawLine(QLineF(line.p1(), line.p2() - unit * 6.0));
        drawArrowHead(painter, line);
    }

    // Group frames, each heading on a white patch across the top edge.
    const QFont heading = headingFont();
    const QFontMetricsF headingMetrics(heading);
    painter.setFont(heading);
    for (const DiagramTable::Group &group : DiagramTable::groups()) {
        painter.setPen(QPen(kBlack, 1.0));
        painter.setBrush(Qt::NoBrush);
        // Moved by half a unit at unchanged size: at scale 1 the pen then covers whole pixels
        // instead of straddling two.
        const QRectF frame = QRectF(group.frame).adjusted(0.5, 0.5, 0.5, 0.5);
        painter.drawRect(frame);
        const qreal width = headingMetrics.horizontalAdvance(group.heading);
        const QRectF patch(group.headingStart.x() - 3, group.headingStart.y() - headingMetrics.ascent(),
                           width + 6, headingMetrics.ascent() + headingMetrics.descent());
        // Filled after the frame and before the heading, or it would erase the text.
        painter.fillRect(patch, Qt::white);
        painter.drawText(QPointF(group.headingStart), group.heading);
    }

    // Labels, red where a click opens figures.
    painter.setFont(labelFont());
    for (const DiagramTable::Area &area : DiagramTable::areas()) {
        painter.setPen(labelColour(area));
        for (const DiagramTable::LabelLine &line : area.label)
            painter.drawText(QPointF(line.start), line.text);
    }
    painter.restore();
}

void DiagramPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}
