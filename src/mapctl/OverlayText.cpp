#include "OverlayText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace mapctl::OverlayText {

namespace {

constexpr double kPadding = 3.0;

QFont textFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

const QFontMetricsF &metrics()
{
    static const QFontMetricsF m(textFont());
    return m;
}

} // namespace

QRectF box(const QString &text, const QPointF &at, int alignment)
{
    const QSizeF size(metrics().horizontalAdvance(text) + 2 * kPadding, metrics().height() + 2 * kPadding);
    double left = at.x() - size.width() / 2.0;
    if (alignment & Qt::AlignLeft)
        left = at.x();
    else if (alignment & Qt::AlignRight)
        left = at.x() - size.width();
    double top = at.y() - size.height() / 2.0;
    if (alignment & Qt::AlignTop)
        top = at.y();
    else if (alignment & Qt::AlignBottom)
        top = at.y() - size.height();
    return QRectF(QPointF(left, top), size);
}

void draw(QPainter &painter, const QString &text, const QRectF &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60, 160), 1.0));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.setFont(textFont());
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace mapctl::OverlayText
