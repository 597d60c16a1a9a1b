/*
 * Turns premultiplied pixels into what the class rules show. apply() decides for one colour;
 * applied() runs it over a colour table and recolour() over a picture's rectangle, where a small
 * cache spares most repeated work.
 */
#include "ClassColours.h"

#include <algorithm>
#include <array>

namespace mapctl {

bool ClassColours::operator==(const ClassColours &o) const
{
    // litColour counts only while a class is lit, so a stale value does not make two rules differ.
    if (lit != o.lit || (lit && (litColour & 0xFFFFFF) != (o.litColour & 0xFFFFFF)))
        return false;
    if (hidden.size() != o.hidden.size())
        return false;
    for (QRgb c : hidden)
        if (std::none_of(o.hidden.cbegin(), o.hidden.cend(), [c](QRgb d) { return (c & 0xFFFFFF) == (d & 0xFFFFFF); }))
            return false;
    return true;
}

QRgb ClassColours::apply(QRgb pixel) const
{
    const quint32 a = qAlpha(pixel);
    if (a == 0)
        return pixel;
    // Premultiplied channels shrink with coverage, so the colour is restored before it is
    // compared.
    const QRgb key = qUnpremultiply(pixel) & 0xFFFFFF;
    // Hidden is tested first: a class both hidden and lit disappears.
    for (QRgb c : hidden)
        if ((c & 0xFFFFFF) == key)
            return 0u;
    if (!lit || key == (litColour & 0xFFFFFF))
        return pixel;
    // Mixed toward white of the same coverage (premultiplied: white is a).
    auto fade = [a](quint32 v) { return v + ((a - v) * kFadePercent + 50) / 100; };
    // For an opaque pixel a channel of 100 becomes 100 + (155 * 70 + 50) / 100 = 209.
    // Premultiplied channels do not exceed alpha, so the unsigned a - v cannot wrap.
    return qRgba(int(fade(quint32(qRed(pixel)))), int(fade(quint32(qGreen(pixel)))), int(fade(quint32(qBlue(pixel)))),
                 int(a));
}

QVector<QRgb> ClassColours::applied(const QVector<QRgb> &palette) const
{
    QVector<QRgb> out(palette.size());
    for (int i = 0; i < palette.size(); ++i)
        out[i] = apply(palette[i]);
    return out;
}

void ClassColours::recolour(const QImage &from, QImage &to, const QRect &area) const
{
    const QRect r = area & from.rect() & to.rect();
    if (r.isEmpty())
        return;
    // A picture of a classified image holds few colours: each is worked out
    // once and kept in a small table by a hash of its value.
    struct Entry
    {
        QRgb from = 0, to = 0;
        bool used = false;
    };
    std::array<Entry, 256> table{};
    QRgb lastFrom = 0, lastTo = apply(0);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(from.constScanLine(y)) + r.left();
        auto *dst = reinterpret_cast<QRgb *>(to.scanLine(y)) + r.left();
        for (int x = 0, n = r.width(); x < n; ++x) {
            const QRgb p = src[x];
            if (p != lastFrom) {
                // Colours with the same hash share a slot; the stored source colour tells them
                // apart, and the newer one replaces the older.
                Entry &e = table[(p ^ (p >> 8) ^ (p >> 16) ^ (p >> 24)) & 0xFF];
                if (!e.used || e.from != p) {
                    e.from = p;
                    e.to = apply(p);
                    e.used = true;
                }
                lastFrom = p;
                lastTo = e.to;
            }
            dst[x] = lastTo;
        }
    }
}

} // namespace mapctl
