#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QVector>

namespace mapctl {

// How an image layer shows the classes of a classified image, told apart
// by their colours: some classes hidden (their cells transparent), and one
// class lit up, with every other colour faded toward white. The image's
// kept picture is recoloured by these rules; nothing is read again.
class ClassColours
{
public:
    // Share of white mixed into the colours beside the lit class.
    static constexpr int kFadePercent = 70;

    // Colours compare as opaque RGB; their alpha is ignored.
    QList<QRgb> hidden;
    bool lit = false;
    QRgb litColour = 0;

    bool isPlain() const { return hidden.isEmpty() && !lit; }
    bool operator==(const ClassColours &o) const;
    bool operator!=(const ClassColours &o) const { return !(*this == o); }

    // The colour shown for the premultiplied colour `pixel`: transparent
    // for a hidden class, faded beside a lit class, else unchanged.
    QRgb apply(QRgb pixel) const;

    // A colour table (premultiplied) with the rules applied to each entry.
    QVector<QRgb> applied(const QVector<QRgb> &palette) const;

    // Writes `area` of `from` into the same area of `to` with the rules
    // applied; both premultiplied ARGB of the same size.
    void recolour(const QImage &from, QImage &to, const QRect &area) const;
};

} // namespace mapctl
