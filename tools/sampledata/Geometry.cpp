/*
 * Measures points, lines and rings in plane metres and grows irregular lines and rings from seeded
 * noise. Positions along a line come from its summed segment lengths, and directions from two such
 * positions. A route is a chain of wandering legs, and both legs and routes end with corner
 * cutting. No function keeps state, so the same arguments and seed give the same shape again.
 */
#include "Geometry.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace sampledata {

namespace {
const double kPi = 3.14159265358979323846;
}

double distance(Pt a, Pt b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double distanceToSegment(Pt p, Pt a, Pt b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment of zero length would divide by zero, so t stays 0 and the result is the distance
    // to a.
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

double distanceToPolyline(Pt p, const Polyline &line)
{
    // An empty line returns this huge value, so it never wins a comparison for the nearest line.
    double best = 1e300;
    for (size_t i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    if (line.size() == 1)
        best = distance(p, line[0]);
    return best;
}

double polylineLength(const Polyline &line)
{
    double sum = 0.0;
    for (size_t i = 1; i < line.size(); ++i)
        sum += distance(line[i - 1], line[i]);
    return sum;
}

Pt pointAlong(const Polyline &line, double t)
{
    if (line.empty())
        return {};
    const double target = std::clamp(t, 0.0, 1.0) * polylineLength(line);
    double walked = 0.0;
    for (size_t i = 1; i < line.size(); ++i) {
        const double seg = distance(line[i - 1], line[i]);
        // Repeated points give seg = 0 and are skipped, as f would divide by zero. If rounding
        // leaves the walked length just short of the target at t = 1, the loop ends and the last
        // point is returned.
        if (walked + seg >= target && seg > 0.0) {
            const double f = (target - walked) / seg;
            return {line[i - 1].x + f * (line[i].x - line[i - 1].x),
                    line[i - 1].y + f * (line[i].y - line[i - 1].y)};
        }
        walked += seg;
    }
    return line.back();
}

Pt directionAlong(const Polyline &line, double t)
{
    const double len = polylineLength(line);
    // The direction is taken over 200 m to either side, which evens out small wiggles. Near an end
    // the window is cut off and becomes one-sided.
    const double step = len > 0.0 ? 200.0 / len : 0.01;
    const Pt a = pointAlong(line, std::max(0.0, t - step));
    const Pt b = pointAlong(line, std::min(1.0, t + step));
    const double d = distance(a, b);
    if (d <= 0.0)
        return {1.0, 0.0};
    return {(b.x - a.x) / d, (b.y - a.y) / d};
}

bool pointInRing(Pt p, const Ring &ring)
{
    bool inside = false;
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt &a = ring[i];
        const Pt &b = ring[j];
        // The one-sided comparison counts a vertex at exactly p's height for one of its two edges
        // when the ring crosses there. Horizontal edges fail the test, so b.y - a.y is never 0
        // below.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside;
}

double ringArea(const Ring &ring)
{
    double sum = 0.0;
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        sum += (ring[j].x - ring[i].x) * (ring[j].y + ring[i].y);
    return std::fabs(sum) * 0.5;
}

Polyline smoothOpen(const Polyline &line, int iterations)
{
    Polyline cur = line;
    // A pass turns n points into 2n, so 3 points become 6 and then 12. A line of two points has no
    // corner and is left as it is.
    for (int it = 0; it < iterations && cur.size() > 2; ++it) {
        Polyline next;
        next.reserve(cur.size() * 2);
        next.push_back(cur.front());
        for (size_t i = 1; i < cur.size(); ++i) {
            const Pt a = cur[i - 1];
            const Pt b = cur[i];
            next.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
            next.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
        }
        next.push_back(cur.back());
        cur.swap(next);
    }
    return cur;
}

Polyline wanderingLine(Pt a, Pt b, unsigned seed, double broadAmplitude, double fineAmplitude,
                       double fineWaves, bool taper, int samples)
{
    Polyline line;
    line.reserve(samples + 1);
    const double len = distance(a, b);
    const double nx = len > 0.0 ? -(b.y - a.y) / len : 0.0;
    const double ny = len > 0.0 ? (b.x - a.x) / len : 0.0;
    for (int i = 0; i <= samples; ++i) {
        const double t = static_cast<double>(i) / samples;
        // fbm spreads about +-0.4; scaled so that the amplitudes are typical displacements.
        double off = 2.5 * broadAmplitude * fbm(t * 2.2 + 0.37, 0.5, seed, 3, 0.5)
                   + 2.5 * fineAmplitude * fbm(t * fineWaves + 0.61, 3.5, seed + 7u, 3, 0.45);
        // The sine is 0 at t = 0 and practically 0 at t = 1, which pins the line to a and b.
        if (taper)
            off *= std::sin(kPi * t);
        line.push_back({a.x + t * (b.x - a.x) + off * nx, a.y + t * (b.y - a.y) + off * ny});
    }
    return smoothOpen(line, 1);
}

Polyline routeThrough(const std::vector<Pt> &wayPoints, unsigned seed, double wander)
{
    Polyline route;
    for (size_t i = 1; i < wayPoints.size(); ++i) {
        const double len = distance(wayPoints[i - 1], wayPoints[i]);
        const int samples = std::max(8, static_cast<int>(len / 100.0));
        Polyline leg = wanderingLine(wayPoints[i - 1], wayPoints[i], seed + 31u * static_cast<unsigned>(i),
                                     wander * len, 0.004 * len, len / 2500.0, true, samples);
        // The leg starts on the point where the previous one ended; keeping both would put a
        // zero-length segment into the route.
        if (!route.empty())
            leg.erase(leg.begin());
        route.insert(route.end(), leg.begin(), leg.end());
    }
    // This smoothing also cuts the corners at inner way points, so the route passes close to them
    // but not exactly through them.
    return smoothOpen(route, 2);
}

Ring blob(Pt centre, double radius, double roughness, unsigned seed, int vertices)
{
    Ring ring;
    ring.reserve(vertices);
    double amp[7];
    double phase[7];
    // The harmonics start at 2 because the first would mainly shift the blob sideways. Dividing by
    // k keeps the finer bumps smaller.
    for (int k = 2; k < 7; ++k) {
        amp[k] = roughness * (0.4 + unit2(k, 1, seed)) / k;
        phase[k] = 2.0 * kPi * unit2(k, 2, seed);
    }
    for (int i = 0; i < vertices; ++i) {
        const double th = 2.0 * kPi * i / vertices;
        double r = 1.0;
        for (int k = 2; k < 7; ++k)
            r += amp[k] * std::cos(k * th + phase[k]);
        // The floor keeps the radius positive, so the ring cannot fold through its centre.
        r = std::max(r, 0.35) * radius;
        ring.push_back({centre.x + r * std::cos(th), centre.y + r * std::sin(th)});
    }
    return ring;
}

} // namespace sampledata
