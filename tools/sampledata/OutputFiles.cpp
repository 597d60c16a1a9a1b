/*
 * Helpers for files, folders and the grid's WKT that report failure by throwing, which main turns
 * into exit code 1.
 */
#include "OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ogr_spatialref.h>

#include <stdexcept>

namespace sampledata {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    removeIfExists(path);
    QFile f(path);
    // The size check catches a short write, and the flush brings out errors that QFile's buffer
    // would otherwise hide until closing.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void removeIfExists(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw std::runtime_error("cannot replace " + path.toStdString());
}

void ensureDir(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create the folder " + path.toStdString());
}

QByteArray gridWkt()
{
    OGRSpatialReference srs;
    if (srs.importFromEPSG(31467) != OGRERR_NONE)
        throw std::runtime_error("GDAL does not know EPSG:31467");
    // GDAL allocates this string; it is copied, then freed with CPLFree.
    char *wkt = nullptr;
    srs.exportToWkt(&wkt);
    QByteArray out(wkt);
    CPLFree(wkt);
    return out;
}

} // namespace sampledata
