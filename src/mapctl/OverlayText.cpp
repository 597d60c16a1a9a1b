#include "OverlayText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <algorithm>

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

// The rounded box of one size, drawn once: a text that follows the mouse
// changes from one frame to the next, its box's size seldom. Stroking a
// rounded outline each frame cost more than the rest of a measured line.
QImage boxPicture(const QSize &logical, qreal ratio)
{
    thread_local QHash<quint64, QImage> kept;
    const quint64 key = (quint64(quint32(logical.width())) << 32) ^ (quint64(quint32(logical.height())) << 12)
        ^ quint64(qRound(ratio * 64));
    const auto found = kept.constFind(key);
    if (found != kept.constEnd())
        return *found;
    if (kept.size() >= 256)
        kept.clear();
    QImage picture(QSize(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60, 160), 1.0));
        p.setBrush(QColor(255, 255, 255, 225));
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(logical)).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    kept.insert(key, picture);
    return picture;
}


// The width of a text, measured once: a moving line asks for the boxes of
// its texts several times a frame, and shaping a text is not cheap.
qreal widthOf(const QString &text)
{
    thread_local QHash<QString, qreal> widths;
    const auto found = widths.constFind(text);
    if (found != widths.constEnd())
        return *found;
    if (widths.size() >= 512)
        widths.clear();
    const qreal width = metrics().horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

} // namespace

QRectF box(const QString &text, const QPointF &at, int alignment)
{
    const QSizeF size(widthOf(text) + 2 * kPadding, metrics().height() + 2 * kPadding);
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
    // On whole logical pixels, so that the box's picture lies on the
    // device's pixels as it was drawn.
    const QRect at(qRound(box.left()), qRound(box.top()), std::max(1, qRound(box.width())),
                   std::max(1, qRound(box.height())));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    painter.drawImage(QRectF(at), boxPicture(at.size(), ratio));
    painter.save();
    painter.setFont(textFont());
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(QRectF(at), Qt::AlignCenter, text);
    painter.restore();
}

} // namespace mapctl::OverlayText
