#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>

namespace mapctl {

class CoverageMask;

// Draws antialiased lines one pixel wide straight into a premultiplied ARGB
// picture (Xiaolin Wu's algorithm). Lines of a map layer are short and many;
// going through QPainter for each costs far more than the pixels themselves.
//
// Either blends over a picture (outlines over fills) or covers a mask (a
// line layer's lines, see CoverageMask).
class ThinLinePainter
{
public:
    ThinLinePainter(QImage &picture, QRgb colour);
    explicit ThinLinePainter(CoverageMask &mask);

    void polyline(const QPointF *points, int count);
    void line(QPointF a, QPointF b);

    // Pixels visited by every painter of the process (for tests of bounded
    // work).
    static quint64 pixelsVisited();

private:
    void plot(int x, int y, double coverage);

    CoverageMask *m_mask = nullptr;
    uchar *m_bits = nullptr;
    qsizetype m_stride;
    int m_width, m_height;
    QRgb m_colour = 0;
};

} // namespace mapctl
