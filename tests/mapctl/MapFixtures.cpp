/*
 * Writes small vector and raster files through GDAL for tests, and reads, cuts or patches files
 * byte by byte. The vector writer turns each feature into an OGR geometry and hands it over to the
 * layer; the raster writer fills a dataset in memory and copies it to the wanted format. The GDAL
 * writers register the drivers first, behind a flag they share, and remove an earlier file at the
 * path. A dataset is complete on disk only once it is closed, so steps that touch its side files
 * come after the reset of its pointer.
 */
#include "MapFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace fixtures {

namespace {

void init()
{
    static bool done = false;
    if (!done) {
        GDALAllRegister();
        done = true;
    }
}

// Returns a new geometry that the caller owns. A WKT text takes precedence over the parts and over
// the kind asked for.
OGRGeometry *geometryOf(Geometry geometry, const Feature &f)
{
    if (!f.wkt.isEmpty()) {
        OGRGeometry *g = nullptr;
        const QByteArray wkt = f.wkt.toUtf8();
        OGRGeometryFactory::createFromWkt(wkt.constData(), nullptr, &g);
        return g;
    }
    switch (geometry) {
    case Geometry::Point: {
        // One part with one point gives a plain point; anything else, no parts included, gives a
        // multipoint. writeShapefile() chooses the layer's type by the same condition, so the two
        // have to change together.
        if (f.parts.size() == 1 && f.parts.front().size() == 1)
            return new OGRPoint(f.parts.front().front().x(), f.parts.front().front().y());
        // The division into parts is lost here: all points go into one flat multipoint.
        auto *mp = new OGRMultiPoint;
        for (const auto &part : f.parts)
            for (const QPointF &p : part)
                mp->addGeometryDirectly(new OGRPoint(p.x(), p.y()));
        return mp;
    }
    case Geometry::Line: {
        auto line = [](const std::vector<QPointF> &pts) {
            auto *l = new OGRLineString;
            // FALSE skips setting the new points to zero, as the loop sets each of them.
            l->setNumPoints(int(pts.size()), FALSE);
            for (int i = 0; i < int(pts.size()); ++i)
                l->setPoint(i, pts[std::size_t(i)].x(), pts[std::size_t(i)].y());
            return l;
        };
        if (f.parts.size() == 1)
            return line(f.parts.front());
        auto *ml = new OGRMultiLineString;
        for (const auto &part : f.parts)
            ml->addGeometryDirectly(line(part));
        return ml;
    }
    case Geometry::Polygon: {
        // Each part becomes a ring of one polygon: the first is the outer ring, later ones are
        // holes.
        auto *poly = new OGRPolygon;
        for (const auto &part : f.parts) {
            auto *ring = new OGRLinearRing;
            ring->setNumPoints(int(part.size()), FALSE);
            for (int i = 0; i < int(part.size()); ++i)
                ring->setPoint(i, part[std::size_t(i)].x(), part[std::size_t(i)].y());
            // Adds the first point again at the end where a part leaves its ring open, so parts
            // may be given either way.
            ring->closeRings();
            poly->addRingDirectly(ring);
        }
        return poly;
    }
    }
    return nullptr;
}

} // namespace

bool writeShapefile(const QString &path, Geometry geometry, const QStringList &fields,
                    const std::vector<Feature> &features, Encoding encoding)
{
    init();
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        return false;
    // The side files go too. The layer is created without a reference system, so an old .prj would
    // otherwise stay and be read with the new shapes.
    for (const char *ext : {".shp", ".shx", ".dbf", ".cpg", ".prj"})
        QFile::remove(path + QLatin1String(ext));
    const QByteArray shp = (path + QStringLiteral(".shp")).toUtf8();
    std::unique_ptr<GDALDataset> ds(driver->Create(shp.constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds)
        return false;
    OGRwkbGeometryType type = wkbPoint;
    if (geometry == Geometry::Line)
        type = wkbLineString;
    else if (geometry == Geometry::Polygon)
        type = wkbPolygon;
    // A shapefile has one shape type for the whole file, so a single feature with several points
    // makes the layer a multipoint one.
    bool multiPoint = false;
    for (const Feature &f : features)
        if (geometry == Geometry::Point && f.wkt.isEmpty()
            && (f.parts.size() != 1 || f.parts.front().size() != 1))
            multiPoint = true;
    if (multiPoint)
        type = wkbMultiPoint;
    // Both CP1252 variants are written alike; they differ only in the .cpg file, removed at the
    // end for the undeclared one.
    const char *options[] = {encoding == Encoding::Utf8Declared ? "ENCODING=UTF-8" : "ENCODING=CP1252",
                             nullptr};
    const QByteArray layerName = QFileInfo(path).fileName().toUtf8();
    OGRLayer *layer = ds->CreateLayer(layerName.constData(), nullptr, type,
                                      const_cast<char **>(options));
    if (!layer)
        return false;
    for (const QString &name : fields) {
        OGRFieldDefn field(name.toUtf8().constData(), OFTString);
        field.SetWidth(60);
        if (layer->CreateField(&field) != OGRERR_NONE)
            return false;
    }
    for (const Feature &f : features) {
        OGRFeature feature(layer->GetLayerDefn());
        // A feature may have fewer values than there are fields, which leaves the rest unset;
        // values beyond the fields are ignored.
        for (int i = 0; i < f.values.size() && i < fields.size(); ++i)
            feature.SetField(i, f.values.at(i).toUtf8().constData());
        // The feature takes over the geometry and frees it, so it is not deleted here.
        feature.SetGeometryDirectly(geometryOf(geometry, f));
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            return false;
    }
    // Closes the files first; a .cpg removed earlier could still be written on closing.
    ds.reset();
    if (encoding == Encoding::Cp1252Undeclared)
        QFile::remove(path + QStringLiteral(".cpg"));
    return true;
}

// Goes by way of a MEM dataset because some formats, PNG and JPEG among them, can only be written
// as a copy of a finished dataset.
bool writeRaster(const QString &path, const Raster &raster, const char *driverName)
{
    init();
    GDALDriver *mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (!mem || !driver)
        return false;
    std::unique_ptr<GDALDataset> ds(
        mem->Create("", raster.width, raster.height, raster.bands, GDT_Byte, nullptr));
    if (!ds)
        return false;
    // Pixels lie band after band. With 4 by 3 pixels and 3 bands a plane is 12 bytes, 36 are
    // needed, and the second band starts at 12.
    const std::size_t plane = std::size_t(raster.width) * std::size_t(raster.height);
    if (raster.pixels.size() < plane * std::size_t(raster.bands))
        return false;
    for (int b = 0; b < raster.bands; ++b) {
        GDALRasterBand *band = ds->GetRasterBand(b + 1);
        if (band->RasterIO(GF_Write, 0, 0, raster.width, raster.height,
                           const_cast<uchar *>(raster.pixels.data() + plane * std::size_t(b)),
                           raster.width, raster.height, GDT_Byte, 0, 0, nullptr)
            != CE_None)
            return false;
        if (raster.nodata)
            band->SetNoDataValue(*raster.nodata);
        // From three bands on, the first four are marked red, green, blue and alpha; with one or
        // two bands nothing is marked.
        if (raster.bands >= 3 && b < 4)
            band->SetColorInterpretation(
                b == 0 ? GCI_RedBand : b == 1 ? GCI_GreenBand : b == 2 ? GCI_BlueBand : GCI_AlphaBand);
    }
    if (!raster.palette.isEmpty()) {
        GDALColorTable table;
        for (int i = 0; i < raster.palette.size(); ++i) {
            const QRgb c = raster.palette.at(i);
            GDALColorEntry e{short(qRed(c)), short(qGreen(c)), short(qBlue(c)), short(qAlpha(c))};
            table.SetColorEntry(i, &e);
        }
        ds->GetRasterBand(1)->SetColorTable(&table);
    }
    if (raster.georeferenced)
        ds->SetGeoTransform(const_cast<double *>(raster.geoTransform));
    QFile::remove(path);
    const QByteArray name = path.toUtf8();
    std::unique_ptr<GDALDataset> out(
        driver->CreateCopy(name.constData(), ds.get(), FALSE, nullptr, nullptr, nullptr));
    if (!out)
        return false;
    out.reset();
    // GDAL puts what the format cannot hold into this side file. It goes after closing, so a
    // reader gets only what is in the image itself.
    QFile::remove(path + QStringLiteral(".aux.xml"));
    return true;
}

// Lines in world file order: x size, two rotation terms, y size, then the centre of the upper left
// pixel, while gt holds its corner. With gt = 100, 10, 0, 200, 0, -10 the lines are 10, 0, 0, -10,
// 105, 195.
bool writeWorldFile(const QString &path, const double gt[6])
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&f);
    // 17 significant digits bring a double back unchanged.
    out.setRealNumberPrecision(17);
    out << gt[1] << '\n' << gt[4] << '\n' << gt[2] << '\n' << gt[5] << '\n'
        << gt[0] + gt[1] / 2.0 + gt[2] / 2.0 << '\n' << gt[3] + gt[4] / 2.0 + gt[5] / 2.0 << '\n';
    return out.status() == QTextStream::Ok;
}

bool writeSparseTiff(const QString &path, int width, int height)
{
    init();
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    // SPARSE_OK leaves out blocks that were never written, so a huge image takes little room on
    // disk.
    const char *options[] = {"SPARSE_OK=TRUE", "TILED=YES", "BIGTIFF=YES", nullptr};
    QFile::remove(path);
    std::unique_ptr<GDALDataset> ds(driver->Create(path.toUtf8().constData(), width, height, 1,
                                                   GDT_Byte, const_cast<char **>(options)));
    return bool(ds);
}

// Also lengthens a file if size is beyond its end.
bool truncateFile(const QString &path, qint64 size)
{
    QFile f(path);
    return f.resize(size);
}

// ReadWrite does not truncate, so the bytes around the patch stay as they are.
bool patchFile(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset))
        return false;
    return f.write(bytes) == bytes.size();
}

// An empty result stands for an empty file as well as for one that cannot be opened.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lowest byte first: 0x01020304 gives 04 03 02 01, whatever the machine's own byte order.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// Highest byte first: 0x01020304 gives 01 02 03 04.
QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[3 - i] = char((v >> (8 * i)) & 0xff);
    return b;
}

} // namespace fixtures
