#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>

namespace mapctl {

class CoverageMask;

// Draws antialiased solid lines of any width with round ends and joins into
// a coverage mask: each pixel's coverage follows from its distance to the
// line, and the mask keeps the largest, so the segments of a line join
// without seams or dark spots.
class ThickLinePainter
{
public:
    ThickLinePainter(CoverageMask &mask, double width);

    void polyline(const QPointF *points, int count);
    void segment(QPointF a, QPointF b);

    // Pixels visited by every painter of the process (for tests of bounded
    // work).
    static quint64 pixelsVisited();

private:
    CoverageMask &m_mask;
    int m_width, m_height;
    double m_radius;
};

} // namespace mapctl
