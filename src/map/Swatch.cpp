/*
 * Paints a colour box; the setters repaint only on a change, and paintEvent adds the outline to
 * what paintSwatch fills.
 */
#include "Swatch.h"

#include <QPainter>

Swatch::Swatch(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor Swatch::color() const
{
    return QColor(int(m_rgb & 0xFF), int((m_rgb >> 8) & 0xFF), int((m_rgb >> 16) & 0xFF));
}

void Swatch::setColorValue(quint32 rgb)
{
    // Without the top byte, values of the same colour compare equal.
    rgb &= 0xFFFFFF;
    if (rgb == m_rgb)
        return;
    m_rgb = rgb;
    update();
}

void Swatch::setStruck(bool struck)
{
    if (struck == m_struck)
        return;
    m_struck = struck;
    update();
}

void Swatch::paintSwatch(QPainter &painter, const QRectF &area, const QColor &colour, bool struck)
{
    painter.save();
    if (!struck) {
        painter.fillRect(area, colour);
    } else {
        // Hidden: the colour paled and crossed out.
        QColor pale = colour;
        pale.setAlpha(90);
        // White goes underneath, so the translucent colour does not mix with earlier paint.
        painter.fillRect(area, Qt::white);
        painter.fillRect(area, pale);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, std::max<qreal>(1.0, area.height() / 10.0)));
        painter.drawLine(area.topLeft(), area.bottomRight());
        painter.drawLine(area.bottomLeft(), area.topRight());
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.restore();
}

void Swatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSwatch(painter, QRectF(rect()), color(), m_struck);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's size, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
