#include "NorthArrowGlyph.h"

#include <QPainter>
#include <QPainterPath>

NorthArrowGlyph::NorthArrowGlyph(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Nordpfeil"));
}

void NorthArrowGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal triangleHeight = height() * 0.55;
    QPainterPath triangle;
    triangle.moveTo(w / 2.0, 1.0);
    triangle.lineTo(w - 3.0, triangleHeight);
    triangle.lineTo(3.0, triangleHeight);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(0, 128, 0));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(height() - triangleHeight));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, triangleHeight, w, height() - triangleHeight), Qt::AlignCenter,
                     QStringLiteral("N"));
}
