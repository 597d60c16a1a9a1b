#include "ThinLinePainter.h"

#include "CoverageMask.h"
#include "PixelBlend.h"
#include "SegmentClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace mapctl {

namespace {

inline double fpart(double v)
{
    return v - ifloor(v);
}

inline double rfpart(double v)
{
    return 1.0 - fpart(v);
}

// Summed when a painter goes: painters draw on several threads at once.
std::atomic<quint64> visited{0};

} // namespace

quint64 ThinLinePainter::pixelsVisited()
{
    return visited.load(std::memory_order_relaxed);
}

ThinLinePainter::ThinLinePainter(QImage &picture, QRgb colour, int top, int bottom)
    : m_bits(picture.bits())
    , m_stride(picture.bytesPerLine())
    , m_width(picture.width())
    , m_height(picture.height())
    , m_top(std::max(0, top))
    , m_rows(std::max(0, std::min(picture.height() - 1, bottom) + 1 - std::max(0, top)))
    , m_colour(qPremultiply(colour))
{
}

ThinLinePainter::~ThinLinePainter()
{
    visited.fetch_add(m_visited, std::memory_order_relaxed);
}

ThinLinePainter::ThinLinePainter(CoverageMask &mask)
    : m_mask(&mask)
    , m_stride(0)
    , m_width(mask.width())
    , m_height(mask.height())
{
}

inline void ThinLinePainter::plot(int x, int y, double coverage)
{
    ++m_visited;
    const quint32 a = quint32(coverage * 255.0 + 0.5);
    if (a == 0)
        return;
    if (m_mask) {
        m_mask->cover(x, y, a);
        return;
    }
    if (unsigned(x) >= unsigned(m_width) || unsigned(y - m_top) >= unsigned(m_rows))
        return;
    auto *p = reinterpret_cast<quint32 *>(m_bits + qsizetype(y) * m_stride) + x;
    *p = a >= 255 ? m_colour : byteMul(m_colour, a) + byteMul(*p, 255 - a);
}

void ThinLinePainter::polyline(const QPointF *points, int count)
{
    if (count == 1)
        line(points[0], points[0]);
    for (int i = 1; i < count; ++i)
        line(points[i - 1], points[i]);
}

void ThinLinePainter::line(QPointF a, QPointF b)
{
    // Nothing beyond the range of double is drawn; everything else is cut to
    // the picture in double before a coordinate becomes a pixel index, so no
    // loop below runs over more pixels than the picture has.
    if (!isFinitePoint(a) || !isFinitePoint(b))
        return;
    // Pixel centres lie at integer coordinates here.
    a -= QPointF(0.5, 0.5);
    b -= QPointF(0.5, 0.5);
    if ((a.x() < -2.0 && b.x() < -2.0) || (a.y() < -2.0 && b.y() < -2.0)
        || (a.x() > m_width + 1.0 && b.x() > m_width + 1.0)
        || (a.y() > m_height + 1.0 && b.y() > m_height + 1.0))
        return;
    // A line that touches none of the rows written is passed over whole (a
    // line is never cut at those rows: that would move its pixels).
    const double firstRow = m_mask ? m_mask->firstRow() : m_top;
    const double lastRow = m_mask ? double(m_mask->lastRow()) : double(m_top) + m_rows - 1;
    if ((a.y() < firstRow - 2.0 && b.y() < firstRow - 2.0) || (a.y() > lastRow + 2.0 && b.y() > lastRow + 2.0))
        return;
    const bool inside = a.x() >= 0.0 && a.y() >= 0.0 && b.x() >= 0.0 && b.y() >= 0.0
        && a.x() < m_width && b.x() < m_width && a.y() < m_height && b.y() < m_height;
    if (!inside && !clipSegment(a, b, QRectF(QPointF(-2.0, -2.0), QPointF(m_width + 1.0, m_height + 1.0))))
        return;
    double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const double dx = x1 - x0;
    const double gradient = dx == 0.0 ? 1.0 : (y1 - y0) / dx;
    auto put = [this, steep](int x, int y, double c) {
        if (steep)
            plot(y, x, c);
        else
            plot(x, y, c);
    };

    // First end.
    double xend = ifloor(x0 + 0.5);
    double yend = y0 + gradient * (xend - x0);
    double xgap = rfpart(x0 + 0.5);
    const int xp1 = int(xend);
    const int yp1 = ifloor(yend);
    put(xp1, yp1, rfpart(yend) * xgap);
    put(xp1, yp1 + 1, fpart(yend) * xgap);
    double intery = yend + gradient;

    // Second end.
    xend = ifloor(x1 + 0.5);
    yend = y1 + gradient * (xend - x1);
    xgap = fpart(x1 + 0.5);
    const int xp2 = int(xend);
    const int yp2 = ifloor(yend);
    if (xp2 != xp1) {
        put(xp2, yp2, rfpart(yend) * xgap);
        put(xp2, yp2 + 1, fpart(yend) * xgap);
    }

    if (steep) {
        for (int x = xp1 + 1; x < xp2; ++x) {
            const int y = ifloor(intery);
            const double f = intery - y;
            plot(y, x, 1.0 - f);
            plot(y + 1, x, f);
            intery += gradient;
        }
    } else {
        for (int x = xp1 + 1; x < xp2; ++x) {
            const int y = ifloor(intery);
            const double f = intery - y;
            plot(x, y, 1.0 - f);
            plot(x, y + 1, f);
            intery += gradient;
        }
    }
}

} // namespace mapctl
