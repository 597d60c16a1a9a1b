/*
 * Turns a generated Landscape into a set of shapefile layers: outline, district lines, forests,
 * settlements, places, roads, rivers and an extent rectangle. Each layer passes through a
 * LayerWriter of its own, which clears old files, creates the fields, takes one feature per add
 * and is closed by finish. Only after finish are files renamed or removed, because GDAL holds them
 * open until then and finish still looks for the .dbf under the layer's own name. Failures in
 * creating, writing or renaming surface as std::runtime_error, and layers completed before that
 * stay on disk.
 */
#include "BaseLayers.h"

#include "Landscape.h"
#include "OgrUtil.h"
#include "OutputFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace sampledata {

namespace {

// One attribute column. Its position in the constructor's list is the index under which add stores
// the value, so both lists must keep the same order.
struct FieldDef
{
    const char *name;
    OGRFieldType type;
    int width;
    // Digits after the decimal point, counted within width: 12 and 1 leave ten characters for sign
    // and whole part. Text and integer columns use 0.
    int precision;
};


// One shapefile layer written in one go: fields, then features.
class LayerWriter
{
public:
    LayerWriter(const QString &dir, const QString &name, OGRwkbGeometryType type, const std::vector<FieldDef> &fields)
        : m_dir(dir), m_name(name)
    {
        // Leftovers of an earlier run go first, sidecar files included, so that no old part ends
        // up beside the new layer.
        for (const char *ext : {"shp", "shx", "dbf", "prj", "cpg"})
            removeIfExists(dir + QLatin1Char('/') + name + QLatin1Char('.') + QLatin1String(ext));
        // Finds registered drivers only, so GDAL's drivers must have been registered before the
        // first layer is written.
        GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
        if (!driver)
            throw std::runtime_error("GDAL lacks the shapefile driver");
        const QByteArray path = (dir + QLatin1Char('/') + name + QStringLiteral(".shp")).toUtf8();
        // Zero size, zero bands and an unknown pixel type are GDAL's way of asking for a vector
        // dataset.
        m_ds = driver->Create(path.constData(), 0, 0, 0, GDT_Unknown, nullptr);
        if (!m_ds)
            throw std::runtime_error("cannot create " + path.toStdString());
        OGRSpatialReference srs;
        srs.importFromEPSG(31467);
        // Coordinates are handed over as easting, northing; the strategy keeps GDAL from expecting
        // the axis order of the EPSG definition, which names the northing first.
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        // A fixed date in the attribute table's header keeps the files identical from run to run.
        const char *options[] = {"ENCODING=CP1252", "DBF_DATE_LAST_UPDATE=1998-06-30", nullptr};
        m_layer = m_ds->CreateLayer(name.toUtf8().constData(), &srs, type, const_cast<char **>(options));
        if (!m_layer)
            throw std::runtime_error("cannot create the layer " + name.toStdString());
        for (const FieldDef &f : fields) {
            OGRFieldDefn defn(f.name, f.type);
            defn.SetWidth(f.width);
            defn.SetPrecision(f.precision);
            if (m_layer->CreateField(&defn) != OGRERR_NONE)
                throw std::runtime_error(std::string("cannot create the field ") + f.name);
        }
    }

    // Closes the dataset only when finish was not reached, for instance after add threw. The code
    // page mark is then missing, so a normal run has to call finish itself.
    ~LayerWriter()
    {
        if (m_ds)
            GDALClose(m_ds);
    }

    // Appends one feature and takes over the geometry. The values are matched to the fields by
    // position, and the type held in each QVariant, not the field's declaration, selects the
    // setter: text, double, and otherwise int.
    void add(OgrPtr geometry, const std::vector<QVariant> &values)
    {
        OGRFeature *feature = OGRFeature::CreateFeature(m_layer->GetLayerDefn());
        for (size_t i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            if (v.typeId() == QMetaType::QString)
                feature->SetField(static_cast<int>(i), v.toString().toUtf8().constData());
            else if (v.typeId() == QMetaType::Double)
                feature->SetField(static_cast<int>(i), v.toDouble());
            else
                feature->SetField(static_cast<int>(i), v.toInt());
        }
        // The feature now owns the geometry, hence the release; DestroyFeature frees both, and
        // does so before the error check so that a failed write leaks nothing.
        feature->SetGeometryDirectly(geometry.release());
        const OGRErr err = m_layer->CreateFeature(feature);
        OGRFeature::DestroyFeature(feature);
        if (err != OGRERR_NONE)
            throw std::runtime_error("cannot write a feature of " + m_name.toStdString());
    }

    // Closes the files and marks the attribute table as Windows ANSI in its
    // header too, so that a copy without its .cpg still reads correctly.
    void finish()
    {
        // Closing flushes GDAL's own header, so the patch below must come afterwards or it could
        // be overwritten. The null pointer stops the destructor from closing a second time.
        GDALClose(m_ds);
        m_ds = nullptr;
        QFile dbf(m_dir + QLatin1Char('/') + m_name + QStringLiteral(".dbf"));
        // ReadWrite keeps the existing content, where WriteOnly would truncate the table; exactly
        // one header byte is replaced.
        if (!dbf.open(QIODevice::ReadWrite) || !dbf.seek(29) || dbf.write("\x57", 1) != 1)
            throw std::runtime_error("cannot mark the code page of " + m_name.toStdString());
    }

private:
    QString m_dir;
    QString m_name;
    GDALDataset *m_ds = nullptr;
    // Belongs to m_ds and is invalid once that is closed, so add must not follow finish.
    OGRLayer *m_layer = nullptr;
};

// Area without holes, rounded to two decimals. The first ring is the outline and must exist; the
// others are subtracted. An outline of 50000 square metres with a hole of 1234 leaves 48766, which
// becomes 487.66, then 488, then 4.88.
double hectares(const PolygonRings &poly)
{
    double a = ringArea(poly.front());
    for (size_t k = 1; k < poly.size(); ++k)
        a -= ringArea(poly[k]);
    return std::round(a / 100.0) / 100.0;
}

// Shifts a position relative to the region's origin to the projected coordinates of the layers.
OgrPtr point(Pt p)
{
    return OgrPtr(new OGRPoint(RegionGrid::originX + p.x, RegionGrid::originY + p.y));
}

// Stores a layer under the meaningless names that the program copies to its
// working folder at start-up.
void disguise(const QString &dir, const QString &name, const QStringList &stored)
{
    // The order pairs with stored: its first name receives the .shp, the second the .shx, the
    // third the .dbf.
    const QStringList exts = {QStringLiteral("shp"), QStringLiteral("shx"), QStringLiteral("dbf")};
    for (int i = 0; i < 3; ++i) {
        const QString target = dir + QLatin1Char('/') + stored[i];
        // QFile::rename refuses to overwrite, so without this a second run into the same folder
        // would fail.
        removeIfExists(target);
        if (!QFile::rename(dir + QLatin1Char('/') + name + QLatin1Char('.') + exts[i], target))
            throw std::runtime_error("cannot store " + target.toStdString());
    }
    removeIfExists(dir + QLatin1Char('/') + name + QStringLiteral(".prj"));
    removeIfExists(dir + QLatin1Char('/') + name + QStringLiteral(".cpg"));
}

} // namespace

void writeBaseLayers(const Landscape &land, const QString &dir)
{
    ensureDir(dir);
    const double regionHa = std::round(land.insideHectares());

    {
        LayerWriter w(dir, QStringLiteral("gre"), wkbLineString,
                      {{"NAME", OFTString, 40, 0}, {"FLAECHE_HA", OFTReal, 12, 1}});
        w.add(toOgrRing(land.outline), {QStringLiteral("Morvenland"), regionHa});
        w.finish();
    }
    {
        LayerWriter w(dir, QStringLiteral("mvlbnd"), wkbLineString,
                      {{"ID", OFTInteger, 6, 0}, {"ART", OFTString, 20, 0}, {"KREISE", OFTString, 60, 0}});
        int id = 1;
        for (const DistrictLine &d : land.districtLines)
            w.add(toOgrLine(d.line), {id++, QStringLiteral("Kreisgrenze"), d.between});
        w.finish();
    }
    {
        LayerWriter w(dir, QStringLiteral("wld"), wkbPolygon,
                      {{"ID", OFTInteger, 6, 0}, {"ART", OFTString, 20, 0}, {"FLAECHE_HA", OFTReal, 10, 2}});
        // forests and forestKinds run in parallel, so both need the same length; IDs start at 1.
        for (size_t i = 0; i < land.forests.size(); ++i)
            w.add(toOgrPolygon(land.forests[i]), {static_cast<int>(i + 1), land.forestKinds[i], hectares(land.forests[i])});
        w.finish();
    }
    {
        LayerWriter w(dir, QStringLiteral("sfl"), wkbPolygon,
                      {{"ID", OFTInteger, 6, 0}, {"ORT", OFTString, 40, 0}, {"FLAECHE_HA", OFTReal, 10, 2}});
        for (size_t i = 0; i < land.settlements.size(); ++i)
            w.add(toOgrPolygon(land.settlements[i]),
                  {static_cast<int>(i + 1), land.settlementNames[i], hectares(land.settlements[i])});
        w.finish();
    }
    {
        LayerWriter w(dir, QStringLiteral("ort1"), wkbPoint,
                      {{"GEMEINDE", OFTString, 40, 0}, {"EINWOHNER", OFTInteger, 8, 0}, {"ART", OFTString, 20, 0}});
        for (const Place &p : land.places)
            w.add(point(p.pos), {p.name, p.inhabitants, p.town ? QStringLiteral("Stadt") : QStringLiteral("Gemeinde")});
        w.finish();
    }
    {
        LayerWriter w(dir, QStringLiteral("ort2"), wkbPoint,
                      {{"STADT_Name", OFTString, 40, 0}, {"EINWOHNER", OFTInteger, 8, 0}});
        // The close-up names: every place of "ort1" and, between them, the
        // parts of the towns and the hamlets, so that names are gained, never
        // lost, when the map zooms in.
        for (const Place &p : land.places)
            w.add(point(p.pos), {p.name, p.inhabitants});
        for (const Place &p : land.localPlaces)
            w.add(point(p.pos), {p.name, p.inhabitants});
        w.finish();
        disguise(dir, QStringLiteral("ort2"), {QStringLiteral("adf.xdh"), QStringLiteral("dhp.krt"), QStringLiteral("fgj.iza")});
    }
    {
        LayerWriter w(dir, QStringLiteral("str"), wkbLineString,
                      {{"STR_NR", OFTString, 10, 0}, {"ART", OFTString, 20, 0}});
        // Each piece left by the clipping becomes a record of its own with the same number and
        // kind; a road without any piece inside leaves none.
        for (const Road &r : land.roads)
            for (const Polyline &part : clipLine(r.line, land.outline))
                w.add(toOgrLine(part), {r.number, r.kind});
        w.finish();
        disguise(dir, QStringLiteral("str"), {QStringLiteral("okn.hjk"), QStringLiteral("zza.gdh"), QStringLiteral("trv.zgh")});
    }
    {
        LayerWriter w(dir, QStringLiteral("gew"), wkbLineString,
                      {{"NAME", OFTString, 40, 0}, {"ORDNUNG", OFTInteger, 2, 0}});
        for (const River &r : land.rivers)
            for (const Polyline &part : clipLine(r.line, land.outline))
                w.add(toOgrLine(part), {r.name, r.order});
        w.finish();
        disguise(dir, QStringLiteral("gew"), {QStringLiteral("gra.iqw"), QStringLiteral("hgs.svr"), QStringLiteral("hut.jai")});
    }
    {
        // The template of the overview's extent rectangle: one polyline of one
        // part with five points, the region's bounding box, run from the top
        // left corner down, right, up and back.
        LayerWriter w(dir, QStringLiteral("mapextnt"), wkbLineString, {{"ID", OFTInteger, 10, 0}});
        const Polyline box = {{0.0, RegionGrid::height}, {0.0, 0.0}, {RegionGrid::width, 0.0},
                              {RegionGrid::width, RegionGrid::height}, {0.0, RegionGrid::height}};
        w.add(toOgrLine(box), {1});
        w.finish();
        removeIfExists(dir + QStringLiteral("/mapextnt.prj"));
        removeIfExists(dir + QStringLiteral("/mapextnt.cpg"));
    }
}

} // namespace sampledata
