/*
 * Draws the arrow through one static function that scales all parts from the box it is given, so
 * the widget and other painters share the same picture.
 */
#include "NorthArrowGlyph.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

NorthArrowGlyph::NorthArrowGlyph(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Nordpfeil"));
}

void NorthArrowGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}

void NorthArrowGlyph::paint(QPainter &painter, const QRectF &box)
{
    // The caller's painter gets back its origin, font, pen and hints at restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The design's glyph is 24 by 36 pixels; its rim of 1 and 3 pixels grows
    // with the box.
    const qreal unit = box.height() / 36.0;
    const qreal w = box.width();
    // The triangle takes the upper 55 percent and the letter the rest. In a 24 by 36 box the tip
    // is at (12, 1), the base runs from x = 3 to 21 at y = 19.8, and the font is 16 pixels high.
    const qreal triangleHeight = box.height() * 0.55;
    QPainterPath triangle;
    triangle.moveTo(w / 2.0, 1.0 * unit);
    triangle.lineTo(w - 3.0 * unit, triangleHeight);
    triangle.lineTo(3.0 * unit, triangleHeight);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(0, 128, 0));
    QFont font = painter.font();
    font.setBold(true);
    // A pixel size must be above zero, even in a tiny box.
    font.setPixelSize(std::max(1, int(box.height() - triangleHeight)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, triangleHeight, w, box.height() - triangleHeight), Qt::AlignCenter,
                     QStringLiteral("N"));
    painter.restore();
}
