#include "ThickLinePainter.h"

#include "CoverageMask.h"
#include "PixelBlend.h"
#include "SegmentClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

namespace mapctl {

namespace {
// Summed when a painter goes: painters draw on several threads at once.
std::atomic<quint64> visited{0};
}

quint64 ThickLinePainter::pixelsVisited()
{
    return visited.load(std::memory_order_relaxed);
}

ThickLinePainter::~ThickLinePainter()
{
    visited.fetch_add(m_visited, std::memory_order_relaxed);
}

ThickLinePainter::ThickLinePainter(CoverageMask &mask, double width)
    : m_mask(mask)
    , m_width(mask.width())
    , m_height(mask.height())
    , m_radius(std::max(0.5, width / 2.0))
{
}

void ThickLinePainter::polyline(const QPointF *points, int count, bool closed)
{
    if (count <= 0)
        return;
    if (count == 1) {
        segment(points[0], points[0]);
        return;
    }
    // A closed line whose last point repeats the first has one vertex less.
    if (closed && count > 2 && points[count - 1] == points[0])
        --count;
    closed = closed && count > 2;
    if (m_radius > kNarrowRadius) {
        for (int i = 1; i < count; ++i)
            rounded(points[i - 1], points[i]);
        if (closed)
            rounded(points[count - 1], points[0]);
        return;
    }
    // Narrow lines: bodies by spans, a round dot at the ends and where the
    // line turns by more than about 40 degrees; at smaller turns the bodies
    // of the two segments meet closely enough without one.
    for (int i = 1; i < count; ++i)
        body(points[i - 1], points[i]);
    if (closed)
        body(points[count - 1], points[0]);
    auto sharp = [](QPointF a, QPointF b, QPointF c) {
        const QPointF in = b - a, out = c - b;
        const double dot2 = in.x() * out.x() + in.y() * out.y();
        const double len2 = (in.x() * in.x() + in.y() * in.y()) * (out.x() * out.x() + out.y() * out.y());
        return dot2 <= 0.0 || dot2 * dot2 < 0.6 * len2;
    };
    for (int i = 0; i < count; ++i) {
        const bool end = !closed && (i == 0 || i == count - 1);
        if (end || sharp(points[(i + count - 1) % count], points[i], points[(i + 1) % count]))
            dot(points[i]);
    }
}

void ThickLinePainter::segment(QPointF a, QPointF b)
{
    if (m_radius <= kNarrowRadius && a != b) {
        body(a, b);
        dot(a);
        dot(b);
        return;
    }
    rounded(a, b);
}

void ThickLinePainter::makeDots()
{
    const double reach = m_radius + 0.5; // coverage ends half a pixel beyond the edge
    m_dotHalf = int(std::ceil(reach));
    m_dotSide = 2 * m_dotHalf + 2;
    // Few widths are drawn: those of the symbols at a few pixel ratios.
    static thread_local std::map<double, std::shared_ptr<const std::vector<uchar>>> made;
    auto &kept = made[m_radius];
    if (kept) {
        m_dots = kept;
        return;
    }
    if (made.size() > 64) {
        made.clear();
        return makeDots();
    }
    const std::size_t one = std::size_t(m_dotSide) * std::size_t(m_dotSide);
    auto dots = std::make_shared<std::vector<uchar>>(one * kDotSteps * kDotSteps, uchar(0));
    for (int sy = 0; sy < kDotSteps; ++sy) {
        for (int sx = 0; sx < kDotSteps; ++sx) {
            // The dot's middle within its table, at the middle of its step.
            const double cx = m_dotHalf + (sx + 0.5) / kDotSteps;
            const double cy = m_dotHalf + (sy + 0.5) / kDotSteps;
            uchar *table = dots->data() + one * std::size_t(sy * kDotSteps + sx);
            for (int y = 0; y < m_dotSide; ++y) {
                for (int x = 0; x < m_dotSide; ++x) {
                    const double ex = x + 0.5 - cx, ey = y + 0.5 - cy;
                    const double d = std::sqrt(ex * ex + ey * ey);
                    if (d < reach)
                        table[y * m_dotSide + x] = uchar(std::min(1.0, reach - d) * 255.0 + 0.5);
                }
            }
        }
    }
    kept = dots;
    m_dots = std::move(dots);
}

bool ThickLinePainter::outsideRows(double y0, double y1) const
{
    const double reach = m_radius + 3.0;
    return std::max(y0, y1) + reach < m_mask.firstRow() || std::min(y0, y1) - reach > m_mask.lastRow();
}

void ThickLinePainter::dot(QPointF p)
{
    if (outsideRows(p.y(), p.y()))
        return;
    if (m_radius > kNarrowRadius) {
        rounded(p, p);
        return;
    }
    // Far outside (or not finite): nothing of the dot shows.
    if (!(p.x() > -m_radius - 2.0 && p.y() > -m_radius - 2.0 && p.x() < m_width + m_radius + 2.0
          && p.y() < m_height + m_radius + 2.0))
        return;
    if (!m_dots)
        makeDots();
    const int px = ifloor(p.x()), py = ifloor(p.y());
    const int sx = std::min(kDotSteps - 1, int((p.x() - px) * kDotSteps));
    const int sy = std::min(kDotSteps - 1, int((p.y() - py) * kDotSteps));
    const std::size_t one = std::size_t(m_dotSide) * std::size_t(m_dotSide);
    m_visited += one;
    m_mask.stamp(px - m_dotHalf, py - m_dotHalf, m_dots->data() + one * std::size_t(sy * kDotSteps + sx),
                 m_dotSide);
}

// The body of a segment between its end points: along the major axis, each
// pixel column (or row) is covered where the line's cross-section, measured
// along the minor axis, overlaps the pixel.
void ThickLinePainter::body(QPointF a, QPointF b)
{
    if (outsideRows(a.y(), b.y()))
        return;
    const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
    if (steep) {
        a = QPointF(a.y(), a.x());
        b = QPointF(b.y(), b.x());
    }
    if (b.x() < a.x())
        std::swap(a, b);
    const double dx = b.x() - a.x();
    if (dx <= 0.0)
        return;
    const double slope = (b.y() - a.y()) / dx;
    const double half = m_radius * std::sqrt(1.0 + slope * slope);
    const int major = steep ? m_height : m_width;
    const int minor = steep ? m_width : m_height;
    // Only columns within the mask are visited: cut in double first.
    const double first = std::max(a.x() - 0.5, -1.0), last = std::min(b.x() - 0.5, double(major));
    if (!(first <= last))
        return;
    const int u0 = std::max(0, -ifloor(-first)); // ceil
    const int u1 = std::min(major - 1, ifloor(last));
    // Straight into the mask's bytes: one step along the major axis is one
    // byte along a row, or one row.
    uchar *bits = m_mask.bits();
    const std::size_t uStep = steep ? std::size_t(m_width) : 1;
    const std::size_t vStep = steep ? 1 : std::size_t(m_width);
    int vMin = minor, vMax = -1;
    // Coverage in 256ths of a pixel: the cross-section covers its first and
    // last pixel in part and those between wholly.
    auto put = [&](uchar *column, int v, int covered) {
        if (unsigned(v) >= unsigned(minor) || covered <= 0)
            return;
        const uchar alpha = uchar((std::min(covered, 256) * 255 + 128) >> 8);
        uchar &pixel = column[std::size_t(v) * vStep];
        pixel = std::max(pixel, alpha);
    };
    for (int u = u0; u <= u1; ++u) {
        const double c = a.y() + (u + 0.5 - a.x()) * slope;
        const double lo = c - half, hi = c + half;
        if (!(hi > 0.0 && lo < minor))
            continue;
        // Within -1 .. minor + 1 pixels, so that the 256ths fit an int;
        // shifted up by a pixel so that truncation rounds down.
        const int lo256 = int((std::max(lo, -1.0) + 1.0) * 256.0) - 256;
        const int hi256 = int((std::min(hi, minor + 1.0) + 1.0) * 256.0) - 256;
        const int v0 = lo256 >> 8, v1 = hi256 >> 8;
        uchar *column = bits + std::size_t(u) * uStep;
        if (v0 == v1) {
            put(column, v0, hi256 - lo256);
        } else {
            put(column, v0, ((v0 + 1) << 8) - lo256);
            const int inner0 = std::max(v0 + 1, 0), inner1 = std::min(v1 - 1, minor - 1);
            for (int v = inner0; v <= inner1; ++v)
                column[std::size_t(v) * vStep] = 255;
            put(column, v1, hi256 - (v1 << 8));
        }
        vMin = std::min(vMin, std::max(0, v0));
        vMax = std::max(vMax, std::min(minor - 1, v1));
    }
    if (vMax < vMin)
        return;
    if (steep)
        m_mask.markCovered(QRect(QPoint(vMin, u0), QPoint(vMax, u1)));
    else
        m_mask.markCovered(QRect(QPoint(u0, vMin), QPoint(u1, vMax)));
}

void ThickLinePainter::rounded(QPointF a, QPointF b)
{
    if (outsideRows(a.y(), b.y()))
        return;
    const double reach = m_radius + 0.5; // coverage ends half a pixel beyond the edge
    // What lies further than `reach` outside the mask covers none of it: cut
    // the segment there in double, before any coordinate becomes an index.
    const QRectF area(-reach - 1.0, -reach - 1.0, m_width + 2.0 * reach + 2.0, m_height + 2.0 * reach + 2.0);
    if (!clipSegment(a, b, area))
        return;
    const int x0 = std::max(0, int(std::floor(std::min(a.x(), b.x()) - reach)));
    const int x1 = std::min(m_width - 1, int(std::ceil(std::max(a.x(), b.x()) + reach)));
    const int y0 = std::max(0, int(std::floor(std::min(a.y(), b.y()) - reach)));
    const int y1 = std::min(m_height - 1, int(std::ceil(std::max(a.y(), b.y()) + reach)));
    if (x0 > x1 || y0 > y1)
        return;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    const double inv = len2 > 0.0 ? 1.0 / len2 : 0.0;
    const double reach2 = reach * reach;
    for (int y = y0; y <= y1; ++y) {
        const double py = y + 0.5 - a.y();
        // The columns of this row that can lie within reach of the segment.
        int from = x0, to = x1;
        if (dy != 0.0 && std::abs(dy) * 4.0 > std::abs(dx)) {
            const double t0 = std::clamp((py - reach) / dy, 0.0, 1.0);
            const double t1 = std::clamp((py + reach) / dy, 0.0, 1.0);
            const double xa = a.x() + dx * std::min(t0, t1), xb = a.x() + dx * std::max(t0, t1);
            from = std::max(x0, int(std::floor(std::min(xa, xb) - reach)));
            to = std::min(x1, int(std::ceil(std::max(xa, xb) + reach)));
        }
        m_visited += quint64(std::max(0, to - from + 1));
        for (int x = from; x <= to; ++x) {
            const double px = x + 0.5 - a.x();
            const double t = std::clamp((px * dx + py * dy) * inv, 0.0, 1.0);
            const double ex = px - t * dx, ey = py - t * dy;
            const double d2 = ex * ex + ey * ey;
            if (d2 >= reach2)
                continue;
            const double coverage = std::min(1.0, reach - std::sqrt(d2));
            m_mask.cover(x, y, unsigned(coverage * 255.0 + 0.5));
        }
    }
}

} // namespace mapctl
