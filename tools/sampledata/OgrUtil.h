#pragma once

#include "Geometry.h"

#include <memory>
#include <vector>

class OGRGeometry;
class OGRLineString;
class OGRPolygon;

// Conversions between the local geometry and GDAL's OGR geometries, which
// carry national-grid coordinates.
namespace sampledata {

struct OgrDeleter
{
    void operator()(OGRGeometry *g) const;
};
using OgrPtr = std::unique_ptr<OGRGeometry, OgrDeleter>;

// A polygon: its outer ring followed by its holes.
using PolygonRings = std::vector<Ring>;

OgrPtr toOgrLine(const Polyline &line);
OgrPtr toOgrPolygon(const PolygonRings &rings);
OgrPtr toOgrRing(const Ring &ring); // as a closed line string

// The polygons and lines inside an OGR geometry, back in local metres.
std::vector<PolygonRings> polygonsOf(const OGRGeometry *geometry);
std::vector<Polyline> linesOf(const OGRGeometry *geometry);

// The parts of `line` inside the region outline.
std::vector<Polyline> clipLine(const Polyline &line, const Ring &outline);

// Even-odd fill of rings at the cell centres of the region grid.
std::vector<unsigned char> rasterizeRings(const std::vector<Ring> &rings);

// Marks every cell that a line passes through.
void markLine(std::vector<unsigned char> &mask, const Polyline &line);

} // namespace sampledata
