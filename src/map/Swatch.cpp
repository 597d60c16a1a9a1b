#include "Swatch.h"

#include <QPainter>

Swatch::Swatch(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor Swatch::color() const
{
    return QColor(int(m_rgb & 0xFF), int((m_rgb >> 8) & 0xFF), int((m_rgb >> 16) & 0xFF));
}

void Swatch::setColorValue(quint32 rgb)
{
    rgb &= 0xFFFFFF;
    if (rgb == m_rgb)
        return;
    m_rgb = rgb;
    update();
}

void Swatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), color());
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
