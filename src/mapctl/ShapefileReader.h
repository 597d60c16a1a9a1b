#pragma once

#include <QString>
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

// Finds the files of the shapefile `path` (without extension; ".shp" is
// tolerated).
ShapefileFiles findShapefile(const QString &path);

// Reads a shapefile with GDAL into memory. On failure returns nullptr and a
// German message naming the file in `error`.
std::shared_ptr<VectorData> readShapefile(const ShapefileFiles &files, QString *error);

} // namespace mapctl
