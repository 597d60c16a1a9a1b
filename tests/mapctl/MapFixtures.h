#pragma once

// Small map data files for the map control's tests and benchmarks, written
// with GDAL.

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGui/qrgb.h>

#include <optional>
#include <vector>

namespace fixtures {

enum class Geometry { Point, Line, Polygon };

// How attribute texts are stored.
enum class Encoding {
    Cp1252Undeclared, // Windows-1252 bytes, no code page in the files
    Cp1252Declared,   // Windows-1252 bytes with a ".cpg" naming it
    Utf8Declared      // UTF-8 bytes with a ".cpg" naming it
};

struct Feature
{
    // Either WKT ...
    QString wkt;
    // ... or parts: points of a multipoint, lines of a multiline, rings of
    // one polygon (the first is the outer ring).
    std::vector<std::vector<QPointF>> parts;
    QStringList values; // one per field, in field order
};

// Writes `path`.shp/.shx/.dbf (path without extension). Fields are text.
bool writeShapefile(const QString &path, Geometry geometry, const QStringList &fields,
                    const std::vector<Feature> &features,
                    Encoding encoding = Encoding::Cp1252Undeclared);

struct Raster
{
    int width = 0;
    int height = 0;
    int bands = 1;
    std::vector<uchar> pixels;  // band after band, row after row
    QVector<QRgb> palette;      // colour table of band 1 (empty: none)
    std::optional<double> nodata;
    bool georeferenced = false; // write the geotransform into the file
    double geoTransform[6] = {0, 1, 0, 0, 0, -1};
};

// Writes a raster with the GDAL driver ("GTiff", "PNG", "BMP").
bool writeRaster(const QString &path, const Raster &raster, const char *driver = "GTiff");

// Writes a world file: six lines, pixel size and the centre of the top left
// pixel, from a geotransform.
bool writeWorldFile(const QString &path, const double geoTransform[6]);

// A GeoTIFF of width x height pixels without any pixel data written
// (sparse, tiled): tiny on disk, huge in its header.
bool writeSparseTiff(const QString &path, int width, int height);

bool truncateFile(const QString &path, qint64 size);
bool patchFile(const QString &path, qint64 offset, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Little- and big-endian 32-bit integers as bytes.
QByteArray le32(quint32 v);
QByteArray be32(quint32 v);

} // namespace fixtures
