#pragma once

#include <QString>
#include <QStringList>

namespace mapctl {

// Registers the GDAL drivers the program reads with (GeoTIFF/TIFF, BMP and
// PNG images, shapefiles) and nothing else, once; keeps GDAL from writing
// side files (".aux.xml") beside the data it reads and from reaching the
// network (no remote files, proxies or projection grid downloads).
void initGdal();

// The drivers a figure raster may be opened with, and a shapefile: lists for
// GDALDataset::Open's allowed drivers.
const char *const *rasterDrivers();
const char *const *shapefileDrivers();

// True for names that would lead GDAL into a virtual file system
// ("/vsicurl/...", "/vsizip/..."), which are no local data files.
bool isVirtualPath(const QString &path);

// Collects GDAL's failures while it lives, instead of printing them.
class GdalErrors
{
public:
    GdalErrors();
    ~GdalErrors();
    GdalErrors(const GdalErrors &) = delete;
    GdalErrors &operator=(const GdalErrors &) = delete;

    bool failed() const { return !m_failures.isEmpty(); }
    QStringList failures() const { return m_failures; }
    void clear() { m_failures.clear(); }

private:
    QStringList m_failures;
};

// Texts of GDAL's attribute values: UTF-8 when the file declares its code
// page (GDAL recodes it then), else the raw bytes in Windows-1252.
QString decodeAttribute(const char *text, bool declaredEncoding);

} // namespace mapctl
