#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>

#include <memory>
#include <vector>

namespace mapctl {

class CoverageMask;

// Draws antialiased solid lines of any width with round ends and joins into
// a coverage mask: each pixel's coverage follows from its distance to the
// line, and the mask keeps the largest, so the segments of a line join
// without seams or dark spots. Narrow lines (up to 9 pixels, as on screens
// of device pixel ratio 2) are drawn faster: each segment's body by spans
// across the line, with a round dot where the line turns sharply. A dot is
// stamped from a table of dots at eight positions within a pixel in each
// direction, made once for each width and kept by the thread.
class ThickLinePainter
{
public:
    ThickLinePainter(CoverageMask &mask, double width);
    ~ThickLinePainter();

    // `closed`: the line runs back from its last point to its first.
    void polyline(const QPointF *points, int count, bool closed = false);
    void segment(QPointF a, QPointF b);

    // Pixels visited by every painter of the process (for tests of bounded
    // work).
    static quint64 pixelsVisited();

private:
    static constexpr double kNarrowRadius = 4.5;
    void body(QPointF a, QPointF b);
    void dot(QPointF p);
    void rounded(QPointF a, QPointF b);
    void makeDots();
    // Whether a segment from row y0 to row y1 cannot reach the mask's
    // painted rows.
    bool outsideRows(double y0, double y1) const;

    static constexpr int kDotSteps = 8; // dot positions within a pixel, each way
    CoverageMask &m_mask;
    int m_width, m_height;
    double m_radius;
    int m_dotHalf = 0;       // pixels from a dot's middle pixel to its edge
    int m_dotSide = 0;       // pixels along each side of a dot's table
    // kDotSteps^2 tables of m_dotSide^2 coverages, shared by the painters of
    // the same width.
    std::shared_ptr<const std::vector<uchar>> m_dots;
    quint64 m_visited = 0;
};

} // namespace mapctl
