#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>

#include <limits>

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
    // Writes only the picture's rows `top` to `bottom`.
    ThinLinePainter(QImage &picture, QRgb colour, int top = 0, int bottom = std::numeric_limits<int>::max());
    ~ThinLinePainter();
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
    int m_top = 0, m_rows = 0; // the rows written into a picture
    QRgb m_colour = 0;
    quint64 m_visited = 0;
};

} // namespace mapctl
