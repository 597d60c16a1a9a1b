#pragma once

// A complete small program directory for map window tests: the base layers
// (as GDAL-written shapefiles, three of them under their stored names), the
// extent template, and figure files written on request; plus the main window
// started on it, which stages the working directory.

#include "MapRectangle.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class TMorvenland;

namespace mapfixture {

// The region of the boundary layer "gre": 48 by 48 km. Numbers that are
// exact in binary, so that extents on a map of 512 pixels compare exactly.
constexpr double kRegionLeft = 16000.0;
constexpr double kRegionBottom = 16000.0;
constexpr double kRegionWidth = 48000.0;
constexpr double kRegionHeight = 48000.0;
inline MapRectangle region()
{
    return MapRectangle{kRegionLeft, kRegionBottom + kRegionHeight, kRegionWidth, kRegionHeight};
}

// Extents equal within `tolerance` map units; a printable form for messages.
inline bool sameExtent(const MapRectangle &a, const MapRectangle &b, double tolerance = 1e-6)
{
    return qAbs(a.left - b.left) <= tolerance && qAbs(a.top - b.top) <= tolerance
        && qAbs(a.width - b.width) <= tolerance && qAbs(a.height - b.height) <= tolerance;
}
inline QByteArray describe(const MapRectangle &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(r.left, 0, 'f', 3)
        .arg(r.top, 0, 'f', 3)
        .arg(r.width, 0, 'f', 3)
        .arg(r.height, 0, 'f', 3)
        .toUtf8();
}

// Shapefile writers (GDAL). `base` is the path without extension.
bool writePolygons(const QString &base, const QList<MapRectangle> &rects);
bool writeLines(const QString &base, const QList<QList<QPointF>> &lines);
bool writePoints(const QString &base, const QString &field, const QList<QPointF> &points,
                 const QStringList &labels);
// Points or lines with a name each in `field` (written as UTF-8, which GDAL
// stores in the file's declared encoding).
bool writeNamedPoints(const QString &base, const QString &field, const QList<QPointF> &points,
                      const QStringList &names);
bool writeNamedLines(const QString &base, const QString &field, const QList<QList<QPointF>> &lines,
                     const QStringList &names);
// A polyline shapefile with one record of one part with five points: the
// extent rectangle template.
bool writeExtentTemplate(const QString &base);
// A paletted GeoTIFF covering `area` with `cols` by `rows` pixels.
bool writeGeoTiff(const QString &path, const MapRectangle &area, int cols, int rows);

class Session
{
public:
    // Writes the data set and starts the main window (shown, so that
    // repaints run). `withMainWindow` false leaves that to the test.
    explicit Session(bool withMainWindow = true);
    ~Session();

    QString programDir() const { return program.path(); }
    QString workingDir() const;

    // The three figure files of `key`; a null QByteArray for a file means
    // "do not write it" (QByteArray("") writes an empty file). The image
    // covers the region.
    void writeFigure(const QString &key, bool image, const QByteArray &legend, const QByteArray &text);
    // A figure with an image, a five-entry legend and a full text file.
    void writeStandardFigure(const QString &key);

    // Rewrites the base layer `name` (before the main window starts): `write`
    // writes a shapefile at the path it is given; the layers that start-up
    // copies into the working directory are stored under their stored names.
    void writeBaseLayer(const QString &name, const std::function<bool(const QString &base)> &write);

    void startMainWindow();
    TMorvenland *mainWindow() const { return m_main.get(); }

    FixtureProgramDir program;
    QTemporaryDir base;

private:
    std::unique_ptr<TMorvenland> m_main;
};

// The text file of a figure with the caption `caption` and `lines` lines in
// all (caption included), each "Zeile n".
QByteArray figureText(const QString &caption, int lines);

} // namespace mapfixture
