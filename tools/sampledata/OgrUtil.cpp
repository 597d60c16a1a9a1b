/*
 * Converts shapes between local metres and OGR geometries and burns them into cell masks. Going
 * out, RegionGrid's origin is added to every point and rings gain a repeated closing point; coming
 * back, both are undone, so local rings stay open. clipLine makes the full round trip: outline and
 * line go out, OGR intersects them, and linesOf brings the pieces back. The two mask functions
 * stay in local coordinates and share one layout, row * cols + column.
 */
#include "OgrUtil.h"

#include "Landscape.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>

namespace sampledata {

// Defined here because the header only forward-declares OGRGeometry. GDAL frees the object itself,
// so it is released by the library that works with its heap.
void OgrDeleter::operator()(OGRGeometry *g) const
{
    OGRGeometryFactory::destroyGeometry(g);
}

namespace {
void fillLine(OGRSimpleCurve *curve, const std::vector<Pt> &pts, bool close)
{
    curve->setNumPoints(static_cast<int>(pts.size() + (close ? 1 : 0)));
    for (size_t i = 0; i < pts.size(); ++i)
        curve->setPoint(static_cast<int>(i), RegionGrid::originX + pts[i].x, RegionGrid::originY + pts[i].y);
    // A ring of 4 points was sized to 5 above, and index 4 now repeats point 0.
    if (close && !pts.empty())
        curve->setPoint(static_cast<int>(pts.size()), RegionGrid::originX + pts[0].x,
                        RegionGrid::originY + pts[0].y);
}

std::vector<Pt> pointsOf(const OGRSimpleCurve *curve, bool dropClosing)
{
    std::vector<Pt> pts;
    int n = curve->getNumPoints();
    // The n > 1 test keeps a single point from being matched with itself and dropped. A closed
    // ring of 5 points comes back as 4.
    if (dropClosing && n > 1 && curve->getX(0) == curve->getX(n - 1) && curve->getY(0) == curve->getY(n - 1))
        --n;
    pts.reserve(n);
    for (int i = 0; i < n; ++i)
        pts.push_back({curve->getX(i) - RegionGrid::originX, curve->getY(i) - RegionGrid::originY});
    return pts;
}
} // namespace

OgrPtr toOgrLine(const Polyline &line)
{
    auto *ls = new OGRLineString;
    fillLine(ls, line, false);
    return OgrPtr(ls);
}

OgrPtr toOgrRing(const Ring &ring)
{
    auto *ls = new OGRLineString;
    fillLine(ls, ring, true);
    return OgrPtr(ls);
}

OgrPtr toOgrPolygon(const PolygonRings &rings)
{
    auto *poly = new OGRPolygon;
    for (const Ring &r : rings) {
        auto *lr = new OGRLinearRing;
        fillLine(lr, r, true);
        // The polygon takes ownership of the ring, so lr is not deleted here.
        poly->addRingDirectly(lr);
    }
    return OgrPtr(poly);
}

std::vector<PolygonRings> polygonsOf(const OGRGeometry *geometry)
{
    std::vector<PolygonRings> out;
    if (!geometry)
        return out;
    // Flattening strips the Z and M flags, so a polygon with heights still matches wkbPolygon.
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    if (type == wkbPolygon) {
        const auto *poly = geometry->toPolygon();
        PolygonRings rings;
        if (poly->getExteriorRing())
            rings.push_back(pointsOf(poly->getExteriorRing(), true));
        for (int i = 0; i < poly->getNumInteriorRings(); ++i)
            rings.push_back(pointsOf(poly->getInteriorRing(i), true));
        // Fewer than 3 points enclose no area. Only the outer ring is tested; holes are passed on
        // as they are.
        if (!rings.empty() && rings.front().size() >= 3)
            out.push_back(rings);
    } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
        // OGRMultiPolygon derives from OGRGeometryCollection, so one cast serves both types. The
        // recursion flattens nested collections, and members of other types add nothing.
        const auto *coll = geometry->toGeometryCollection();
        for (int i = 0; i < coll->getNumGeometries(); ++i) {
            auto part = polygonsOf(coll->getGeometryRef(i));
            out.insert(out.end(), part.begin(), part.end());
        }
    }
    return out;
}

std::vector<Polyline> linesOf(const OGRGeometry *geometry)
{
    std::vector<Polyline> out;
    if (!geometry)
        return out;
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    if (type == wkbLineString) {
        Polyline line = pointsOf(geometry->toLineString(), false);
        // A line needs two points to have a length.
        if (line.size() >= 2)
            out.push_back(line);
    } else if (type == wkbMultiLineString || type == wkbGeometryCollection) {
        const auto *coll = geometry->toGeometryCollection();
        for (int i = 0; i < coll->getNumGeometries(); ++i) {
            auto part = linesOf(coll->getGeometryRef(i));
            out.insert(out.end(), part.begin(), part.end());
        }
    }
    return out;
}

std::vector<Polyline> clipLine(const Polyline &line, const Ring &outline)
{
    OgrPtr region = toOgrPolygon({outline});
    OgrPtr ls = toOgrLine(line);
    // Intersection hands over a new geometry, or null on failure, which linesOf turns into an
    // empty list.
    OgrPtr cut(ls->Intersection(region.get()));
    return linesOf(cut.get());
}

std::vector<unsigned char> rasterizeRings(const std::vector<Ring> &rings)
{
    std::vector<unsigned char> mask(RegionGrid::cells, 0);
    std::vector<double> xs;
    for (int r = 0; r < RegionGrid::rows; ++r) {
        const double y = RegionGrid::cellY(r);
        xs.clear();
        for (const Ring &ring : rings) {
            const size_t n = ring.size();
            // j trails i and starts at the last point, which closes the open ring.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const Pt &a = ring[i];
                const Pt &b = ring[j];
                // One end must lie strictly above y and the other not, so a vertex on the scan
                // line is not counted twice. Horizontal edges fail the test, which also rules out
                // division by zero.
                if ((a.y > y) != (b.y > y))
                    xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(xs.begin(), xs.end());
        // Crossings of all rings share one sorted list, so holes work by pairing. An outer ring at
        // 0 and 1000 with a hole from 400 to 600 fills 0 to 400 and 600 to 1000.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Cell centres lie at (c + 0.5) * cell. With a cell of 100, a span from 120 to 330
            // gives columns 1 to 2, whose centres are 150 and 250.
            int c0 = static_cast<int>(std::ceil(xs[k] / RegionGrid::cell - 0.5));
            int c1 = static_cast<int>(std::floor(xs[k + 1] / RegionGrid::cell - 0.5));
            c0 = std::max(c0, 0);
            c1 = std::min(c1, RegionGrid::cols - 1);
            for (int c = c0; c <= c1; ++c)
                mask[r * RegionGrid::cols + c] = 1;
        }
    }
    return mask;
}

void markLine(std::vector<unsigned char> &mask, const Polyline &line)
{
    for (size_t i = 1; i < line.size(); ++i) {
        const Pt a = line[i - 1];
        const Pt b = line[i];
        // Truncation makes the samples at least as far apart as 10 m: 95 m gives 9 steps of about
        // 10.6 m. The minimum of 1 avoids dividing by zero for coincident points.
        const int steps = std::max(1, static_cast<int>(distance(a, b) / 10.0));
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double x = a.x + t * (b.x - a.x);
            const double y = a.y + t * (b.y - a.y);
            // Negative coordinates are dropped before the conversion to a cell; valid() then
            // checks the resulting indices.
            if (x < 0.0 || y < 0.0)
                continue;
            const int c = RegionGrid::colOf(x);
            const int r = RegionGrid::rowOf(y);
            if (RegionGrid::valid(c, r))
                mask[r * RegionGrid::cols + c] = 1;
        }
    }
}

} // namespace sampledata
