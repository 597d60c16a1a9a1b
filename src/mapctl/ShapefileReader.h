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

// Finds the files of the shapefile `path` (without extension; ".shp" is
// tolerated).
ShapefileFiles findShapefile(const QString &path);

// Reads a shapefile with GDAL into memory. On failure returns nullptr and a
// German message naming the file in `error`.
std::shared_ptr<VectorData> readShapefile(const ShapefileFiles &files, QString *error);

} // namespace mapctl
