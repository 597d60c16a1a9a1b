#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace mapctl {

struct VectorData;

// The files of one shapefile, found beside each other whatever the case of
// their extensions. Paths are empty for files that do not exist.
struct ShapefileFiles
{
    QString base; // the path without extension as given
    QString shp, shx, dbf, cpg;
};

// What one shape may hold. Parts are the rings of a polygon, the parts of a
// line and the points of a multipoint. GDAL sorts a polygon's rings into
// outer rings and holes at a cost growing with the square of their number,
// and builds a multipoint one point at a time; a shape beyond these makes
// the whole file count as broken, told from the record headers before GDAL
// builds anything.
constexpr quint32 kMaxPartsPerShape = 4096;
constexpr quint32 kMaxPointsPerShape = 1u << 20;

// What drawing a file's lines and rings may cost. Outlining and filling
// take time growing with how many edges each row and each column of pixels
// crosses: over all edges, the sum of an edge's height as a share of the
// layer's height (and of its width as a share of the layer's width), its
// spans. A ring as tall as the layer spans about two, a small parcel little.
// Filling one shape costs more per span the more it spans, up to
// kFillSpansAtFullCost; its spans count from an eighth up to whole for the
// fill budget. A file beyond a budget counts as broken, told from its points
// before GDAL reads it.
constexpr double kMaxEdgeSpans = 3072;
constexpr double kMaxFillSpans = 384;
constexpr double kFillSpansAtFullCost = 320;

// Finds the files of the shapefile `path` (without extension; ".shp" is
// tolerated).
ShapefileFiles findShapefile(const QString &path);

// Reads a shapefile with GDAL into memory. On failure returns nullptr and a
// German message naming the file in `error`.
std::shared_ptr<VectorData> readShapefile(const ShapefileFiles &files, QString *error);

} // namespace mapctl
