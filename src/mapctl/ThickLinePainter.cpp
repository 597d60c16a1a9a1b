#include "ThickLinePainter.h"

#include "CoverageMask.h"
#include "SegmentClip.h"

#include <algorithm>
#include <cmath>

namespace mapctl {

namespace {
quint64 visited = 0;
}

quint64 ThickLinePainter::pixelsVisited()
{
    return visited;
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

void ThickLinePainter::dot(QPointF p)
{
    rounded(p, p);
}

// The body of a segment between its end points: along the major axis, each
// pixel column (or row) is covered where the line's cross-section, measured
// along the minor axis, overlaps the pixel.
void ThickLinePainter::body(QPointF a, QPointF b)
{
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
    const int u0 = std::max(0, int(std::ceil(a.x() - 0.5)));
    const int u1 = std::min(major - 1, int(std::floor(b.x() - 0.5)));
    for (int u = u0; u <= u1; ++u) {
        const double c = a.y() + (u + 0.5 - a.x()) * slope;
        const double lo = c - half, hi = c + half;
        const int v0 = std::max(0, int(std::floor(lo)));
        const int v1 = std::min(minor - 1, int(std::floor(hi)));
        for (int v = v0; v <= v1; ++v) {
            const double covered = std::min(hi, v + 1.0) - std::max(lo, double(v));
            if (covered <= 0.0)
                continue;
            const unsigned alpha = unsigned(std::min(1.0, covered) * 255.0 + 0.5);
            if (steep)
                m_mask.cover(v, u, alpha);
            else
                m_mask.cover(u, v, alpha);
        }
    }
}

void ThickLinePainter::rounded(QPointF a, QPointF b)
{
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
        visited += quint64(std::max(0, to - from + 1));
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
