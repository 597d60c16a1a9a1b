#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace mapctl {

inline bool isFinitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Cuts the segment a-b to the rectangle (Liang-Barsky); false if nothing of
// it lies inside or an end is not finite. The sums run on halved coordinates,
// so that the difference of two ends near the limits of double cannot
// overflow, and a cut end is put on the edge that cuts it, so that a segment
// far longer than the rectangle keeps its place across it.
inline bool clipSegment(QPointF &a, QPointF &b, const QRectF &r)
{
    if (!isFinitePoint(a) || !isFinitePoint(b))
        return false;
    const double ax = 0.5 * a.x(), ay = 0.5 * a.y();
    const double dx = 0.5 * b.x() - ax, dy = 0.5 * b.y() - ay;
    double t0 = 0.0, t1 = 1.0;
    int edge0 = -1, edge1 = -1; // the edges that cut at t0 and t1
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - 0.5 * r.left(), 0.5 * r.right() - ax, ay - 0.5 * r.top(),
                         0.5 * r.bottom() - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t0) {
                t0 = t;
                edge0 = i;
            }
        } else if (t < t1) {
            t1 = t;
            edge1 = i;
        }
        if (t0 > t1)
            return false;
    }
    auto onEdge = [&](int edge, double t) {
        const double edges[4] = {r.left(), r.right(), r.top(), r.bottom()};
        const double e = edges[edge];
        QPointF cut;
        if (edge < 2)
            cut = QPointF(e, 2.0 * (ay + (0.5 * e - ax) * (dy / dx)));
        else
            cut = QPointF(2.0 * (ax + (0.5 * e - ay) * (dx / dy)), e);
        if (!isFinitePoint(cut)) // a slope beyond double: go by the parameter
            cut = QPointF(2.0 * (ax + t * dx), 2.0 * (ay + t * dy));
        return QPointF(std::clamp(cut.x(), r.left(), r.right()), std::clamp(cut.y(), r.top(), r.bottom()));
    };
    if (edge1 >= 0)
        b = onEdge(edge1, t1);
    if (edge0 >= 0)
        a = onEdge(edge0, t0);
    return true;
}

// The point at `t` (0 to 1) of the way from a to b, without overflow for
// ends near the limits of double.
inline QPointF pointBetween(const QPointF &a, const QPointF &b, double t)
{
    const double ax = 0.5 * a.x(), ay = 0.5 * a.y();
    return QPointF(2.0 * (ax + t * (0.5 * b.x() - ax)), 2.0 * (ay + t * (0.5 * b.y() - ay)));
}

} // namespace mapctl
