#pragma once

#include <vector>

// Plane geometry in the region's local metres: x to the east and y to the
// north, measured from the lower-left corner of the region's bounding box.
namespace sampledata {

struct Pt
{
    double x = 0.0;
    double y = 0.0;
};

using Polyline = std::vector<Pt>;
// A closed ring; the last point is not repeated.
using Ring = std::vector<Pt>;

double distance(Pt a, Pt b);
double distanceToSegment(Pt p, Pt a, Pt b);
double distanceToPolyline(Pt p, const Polyline &line);
double polylineLength(const Polyline &line);
// The point at fraction t (0..1) of the line's length.
Pt pointAlong(const Polyline &line, double t);
// The unit direction of the line at fraction t.
Pt directionAlong(const Polyline &line, double t);

bool pointInRing(Pt p, const Ring &ring);
double ringArea(const Ring &ring);

// Chaikin corner cutting, keeping both end points.
Polyline smoothOpen(const Polyline &line, int iterations);

// A wandering line from a to b: the straight line displaced sideways by
// smooth noise of two scales. With `taper` the ends stay fixed; without it the
// displacement is free at both ends (for lines that run out of the region).
Polyline wanderingLine(Pt a, Pt b, unsigned seed, double broadAmplitude, double fineAmplitude,
                       double fineWaves, bool taper, int samples = 400);

// A line through the given way points, each leg wandering a little.
Polyline routeThrough(const std::vector<Pt> &wayPoints, unsigned seed, double wander);

// A closed blob around `centre`: radius `radius` modulated by a few smooth
// harmonics of relative strength `roughness`.
Ring blob(Pt centre, double radius, double roughness, unsigned seed, int vertices = 72);

} // namespace sampledata
