/*
 * Writes small synthetic map data through GDAL and builds from it a program directory on which the
 * main window can run. The shapefile writers all work through one wrapper object that closes the
 * dataset when it goes out of scope, so the files are complete once a writer returns. A session
 * writes the layers first, copies three of them and the extent template into place from a scratch
 * directory, then redirects the process-wide directory settings and only after that starts the
 * window. Its destructor takes the window down before it changes those settings again.
 */
#include "MapFixture.h"

#include "DataPaths.h"
#include "TMorvenland.h"
#include "WorkingDir.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QMdiSubWindow>
#include <QTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace mapfixture {

namespace {

// Registers the drivers on each call, which GDAL allows, so no writer depends on an earlier
// initialisation. The callers use the result directly, so the GDAL build has to contain both
// drivers asked for here.
GDALDriver *driver(const char *name)
{
    GDALAllRegister();
    return GetGDALDriverManager()->GetDriverByName(name);
}

// Owns the dataset; the layer belongs to it and is gone once it is closed. A copy would close the
// same dataset twice, so keep this a local object.
struct Shapefile
{
    GDALDataset *dataset = nullptr;
    OGRLayer *layer = nullptr;

    // Removes what an earlier write left under the same base, so a layer can be written again.
    // Size 0 by 0, no bands and GDT_Unknown is how GDAL is asked for a vector dataset rather than
    // a raster.
    Shapefile(const QString &base, OGRwkbGeometryType type)
    {
        const QString file = base + QStringLiteral(".shp");
        QFile::remove(file);
        QFile::remove(base + QStringLiteral(".shx"));
        QFile::remove(base + QStringLiteral(".dbf"));
        dataset = driver("ESRI Shapefile")->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
        if (dataset)
            layer = dataset->CreateLayer(QFileInfo(base).fileName().toUtf8().constData(), nullptr, type, nullptr);
    }
    // Closing writes out what GDAL still holds in memory. GDALClose accepts null, so a failed
    // creation needs no special case.
    ~Shapefile() { GDALClose(dataset); }
    bool ok() const { return layer != nullptr; }
    // Needs ok() to be true, as the layer is used unchecked. SetGeometry stores a copy, so the
    // caller keeps its geometry. The value is handed over as Latin-1 bytes, unlike in writeNamed,
    // which passes UTF-8.
    bool add(OGRGeometry &geometry, const char *field = nullptr, const QString &value = QString())
    {
        OGRFeature *feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
        if (field)
            feature->SetField(field, value.toLatin1().constData());
        feature->SetGeometry(&geometry);
        const bool ok = layer->CreateFeature(feature) == OGRERR_NONE;
        OGRFeature::DestroyFeature(feature);
        return ok;
    }
};

// A polygon ring has to be closed, so the first corner is added again as the fifth point. With y
// growing upwards, as in region(), the order is clockwise from the top left.
OGRLinearRing ring(const MapRectangle &r)
{
    OGRLinearRing ring;
    ring.addPoint(r.left, r.top);
    ring.addPoint(r.right(), r.top);
    ring.addPoint(r.right(), r.bottom());
    ring.addPoint(r.left, r.bottom());
    ring.addPoint(r.left, r.top);
    return ring;
}

// `storedNames` gives the targets in the order shp, shx, dbf and needs three entries. They are
// appended to `toDir` as it stands, so that has to end with a slash. A failure stops the loop and
// leaves the files copied before it.
bool copyShapefile(const QString &fromBase, const QString &toDir, const QStringList &storedNames)
{
    const QStringList extensions{QStringLiteral(".shp"), QStringLiteral(".shx"), QStringLiteral(".dbf")};
    for (int i = 0; i < 3; ++i) {
        const QString target = toDir + storedNames.at(i);
        // QFile::copy does not overwrite, so a layer could not be replaced without this.
        QFile::remove(target);
        if (!QFile::copy(fromBase + extensions.at(i), target))
            return false;
    }
    return true;
}

} // namespace

// One record for each rectangle; an empty list gives a valid layer without records and still
// returns true. addRing copies the ring, so the local one may go.
bool writePolygons(const QString &base, const QList<MapRectangle> &rects)
{
    Shapefile shp(base, wkbPolygon);
    if (!shp.ok())
        return false;
    for (const MapRectangle &r : rects) {
        OGRPolygon polygon;
        OGRLinearRing outer = ring(r);
        polygon.addRing(&outer);
        if (!shp.add(polygon))
            return false;
    }
    return true;
}

bool writeLines(const QString &base, const QList<QList<QPointF>> &lines)
{
    Shapefile shp(base, wkbLineString);
    if (!shp.ok())
        return false;
    for (const QList<QPointF> &points : lines) {
        OGRLineString line;
        for (const QPointF &p : points)
            line.addPoint(p.x(), p.y());
        if (!shp.add(line))
            return false;
    }
    return true;
}

bool writePoints(const QString &base, const QString &field, const QList<QPointF> &points,
                 const QStringList &labels)
{
    Shapefile shp(base, wkbPoint);
    if (!shp.ok())
        return false;
    // The field has to exist before the first feature is built from the layer definition. DBF
    // field names hold at most ten characters, which "STADT_Name" just fills.
    OGRFieldDefn definition(field.toLatin1().constData(), OFTString);
    definition.SetWidth(40);
    if (shp.layer->CreateField(&definition) != OGRERR_NONE)
        return false;
    // value(i) gives an empty string past the end, so a short label list leaves the remaining
    // points unnamed instead of failing.
    for (int i = 0; i < points.size(); ++i) {
        OGRPoint point(points.at(i).x(), points.at(i).y());
        if (!shp.add(point, field.toLatin1().constData(), labels.value(i)))
            return false;
    }
    return true;
}

namespace {

// Shared by the named point and line writers: `geometry` is called once for each index below
// `count` and hands over a new object, which SetGeometry copies before it is freed at the end of
// the pass.
bool writeNamed(const QString &base, OGRwkbGeometryType type, const QString &field, const QStringList &names,
                const std::function<std::unique_ptr<OGRGeometry>(int)> &geometry, int count)
{
    Shapefile shp(base, type);
    if (!shp.ok())
        return false;
    OGRFieldDefn definition(field.toLatin1().constData(), OFTString);
    definition.SetWidth(40);
    if (shp.layer->CreateField(&definition) != OGRERR_NONE)
        return false;
    for (int i = 0; i < count; ++i) {
        OGRFeature *feature = OGRFeature::CreateFeature(shp.layer->GetLayerDefn());
        feature->SetField(field.toLatin1().constData(), names.value(i).toUtf8().constData());
        const std::unique_ptr<OGRGeometry> g = geometry(i);
        feature->SetGeometry(g.get());
        const bool ok = shp.layer->CreateFeature(feature) == OGRERR_NONE;
        OGRFeature::DestroyFeature(feature);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool writeNamedPoints(const QString &base, const QString &field, const QList<QPointF> &points,
                      const QStringList &names)
{
    return writeNamed(base, wkbPoint, field, names, [&](int i) {
        return std::make_unique<OGRPoint>(points.at(i).x(), points.at(i).y());
    }, int(points.size()));
}

bool writeNamedLines(const QString &base, const QString &field, const QList<QList<QPointF>> &lines,
                     const QStringList &names)
{
    return writeNamed(base, wkbLineString, field, names, [&](int i) {
        auto line = std::make_unique<OGRLineString>();
        for (const QPointF &p : lines.at(i))
            line->addPoint(p.x(), p.y());
        return std::unique_ptr<OGRGeometry>(std::move(line));
    }, int(lines.size()));
}

// A single line with five points, the last equal to the first. It runs down the left side first,
// so in the opposite direction to ring().
bool writeExtentTemplate(const QString &base)
{
    const MapRectangle r = region();
    return writeLines(base, {{QPointF(r.left, r.top), QPointF(r.left, r.bottom()), QPointF(r.right(), r.bottom()),
                              QPointF(r.right(), r.top), QPointF(r.left, r.top)}});
}

// `cols` and `rows` have to be positive, since the pixel size is divided by them.
bool writeGeoTiff(const QString &path, const MapRectangle &area, int cols, int rows)
{
    GDALDataset *ds = driver("GTiff")->Create(path.toUtf8().constData(), cols, rows, 1, GDT_Byte, nullptr);
    if (!ds)
        return false;
    // Origin at the top left, and a negative row step because rows run downwards. The region at 40
    // by 30 pixels gives 48000 / 40 = 1200 across and -48000 / 30 = -1600 down.
    double transform[6] = {area.left, area.width / cols, 0.0, area.top, 0.0, -area.height / rows};
    ds->SetGeoTransform(transform);
    GDALColorTable table;
    const GDALColorEntry colours[4] = {{230, 230, 160, 255}, {40, 140, 40, 255}, {60, 90, 220, 255},
                                       {200, 60, 50, 255}};
    for (int i = 0; i < 4; ++i)
        table.SetColorEntry(i, &colours[i]);
    ds->GetRasterBand(1)->SetColorTable(&table);
    std::vector<GByte> pixels(size_t(cols) * size_t(rows));
    // Blocks of 4 by 4 pixels with the values 0 to 3 in diagonal bands: x = 0, 4, 8, 12 in the top
    // row gives 0, 1, 2, 3, and x = 16 starts again at 0.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            pixels[size_t(y) * size_t(cols) + size_t(x)] = GByte((x / 4 + y / 4) % 4);
    const CPLErr err = ds->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, cols, rows, pixels.data(), cols, rows,
                                                      GDT_Byte, 0, 0);
    GDALClose(ds);
    return err == CE_None;
}

QByteArray figureText(const QString &caption, int lines)
{
    QByteArray bytes = caption.toLatin1() + "\r\n";
    for (int n = 2; n <= lines; ++n)
        bytes += "Zeile " + QByteArray::number(n) + "\r\n";
    return bytes;
}

Session::Session(bool withMainWindow)
{
    const QString shapes = program.path() + QStringLiteral("data/shapes/");
    QDir().mkpath(shapes);
    QDir().mkpath(program.path() + QStringLiteral("data/tifs"));
    // The region spans 16000 to 64000 both ways, so the centre is (40000, 40000).
    const MapRectangle r = region();
    const double cx = r.left + r.width / 2.0;
    const double cy = r.top - r.height / 2.0;

    writePolygons(shapes + QStringLiteral("gre"), {r});
    writePolygons(shapes + QStringLiteral("mvlbnd"), {r});
    writePolygons(shapes + QStringLiteral("wld"), {MapRectangle{r.left + 2000, r.top - 2000, 8000, 6000}});
    writePolygons(shapes + QStringLiteral("sfl"), {MapRectangle{cx - 1500, cy + 1500, 3000, 3000}});
    writePoints(shapes + QStringLiteral("ort1"), QStringLiteral("GEMEINDE"),
                {QPointF(cx, cy), QPointF(r.left + 5000, r.top - 5000)},
                {QStringLiteral("Brakenfeld"), QStringLiteral("Osterholm")});

    // GDAL derives the names of the companion files from the base name, so layers stored under
    // unrelated names are written here first and then copied file by file.
    const QString scratch = base.path() + QStringLiteral("/scratch/");
    QDir().mkpath(scratch);
    writePoints(scratch + QStringLiteral("ort2"), QStringLiteral("STADT_Name"),
                {QPointF(cx + 1000, cy - 1000)}, {QStringLiteral("Brakenfeld-Nord")});
    writeLines(scratch + QStringLiteral("str"), {{QPointF(r.left, cy), QPointF(r.right(), cy)}});
    writeLines(scratch + QStringLiteral("gew"), {{QPointF(cx, r.top), QPointF(cx, r.bottom())}});
    writeExtentTemplate(scratch + QStringLiteral("mapextnt"));
    copyShapefile(scratch + QStringLiteral("ort2"), shapes,
                  {QStringLiteral("adf.xdh"), QStringLiteral("dhp.krt"), QStringLiteral("fgj.iza")});
    copyShapefile(scratch + QStringLiteral("str"), shapes,
                  {QStringLiteral("okn.hjk"), QStringLiteral("zza.gdh"), QStringLiteral("trv.zgh")});
    copyShapefile(scratch + QStringLiteral("gew"), shapes,
                  {QStringLiteral("gra.iqw"), QStringLiteral("hgs.svr"), QStringLiteral("hut.jai")});
    copyShapefile(scratch + QStringLiteral("mapextnt"), shapes,
                  {QStringLiteral("mapextnt.shp"), QStringLiteral("mapextnt.shx"), QStringLiteral("mapextnt.dbf")});

    // Both settings have to be in place before the window is created, because its start-up stages
    // the working directory from them.
    DataPaths::setProgramDir(program.path());
    WorkingDir::setBaseDir(base.path());
    if (withMainWindow)
        startMainWindow();
}

// The window goes while its directories are still set and present; the members holding them are
// destroyed only after this body.
Session::~Session()
{
    if (m_main) {
        m_main->close();
        m_main.reset();
    }
    DataPaths::setProgramDir(QString());
    WorkingDir::setBaseDir(QString());
}

QString Session::workingDir() const
{
    return WorkingDir::path();
}

void Session::writeBaseLayer(const QString &name, const std::function<bool(const QString &base)> &write)
{
    const QString shapes = program.path() + QStringLiteral("data/shapes/");
    // The same stored names as in the constructor; the two lists have to agree, or a rewritten
    // layer would not replace the first one.
    static const QHash<QString, QStringList> stored{
        {QStringLiteral("ort2"), {QStringLiteral("adf.xdh"), QStringLiteral("dhp.krt"), QStringLiteral("fgj.iza")}},
        {QStringLiteral("str"), {QStringLiteral("okn.hjk"), QStringLiteral("zza.gdh"), QStringLiteral("trv.zgh")}},
        {QStringLiteral("gew"), {QStringLiteral("gra.iqw"), QStringLiteral("hgs.svr"), QStringLiteral("hut.jai")}},
    };
    if (!stored.contains(name)) {
        if (!write(shapes + name))
            qWarning("cannot write %s", qPrintable(name));
        return;
    }
    const QString scratch = base.path() + QStringLiteral("/scratch/");
    // The copy runs only if the write succeeded. Failures give a warning, not a failed test.
    if (!write(scratch + name) || !copyShapefile(scratch + name, shapes, stored.value(name)))
        qWarning("cannot write %s", qPrintable(name));
}

void Session::startMainWindow()
{
    m_main = std::make_unique<TMorvenland>();
    m_main->resize(1400, 1000);
    m_main->show();
    // A window that is not exposed in time only gives a warning, so a test goes on without the
    // certainty that repaints run.
    if (!QTest::qWaitForWindowExposed(m_main.get()))
        qWarning("main window not exposed");
}

// Key "611" gives data/tifs/abb611.tif, .leg and .txt. Skipping a file does not delete one written
// earlier.
void Session::writeFigure(const QString &key, bool image, const QByteArray &legend, const QByteArray &text)
{
    const QString stem = program.path() + QStringLiteral("data/tifs/abb") + key;
    if (image)
        writeGeoTiff(stem + QStringLiteral(".tif"), region(), 40, 30);
    if (!legend.isNull())
        program.write(QStringLiteral("data/tifs/abb") + key + QStringLiteral(".leg"), legend);
    if (!text.isNull())
        program.write(QStringLiteral("data/tifs/abb") + key + QStringLiteral(".txt"), text);
}

// The legend is Latin-1, hence the byte FC for the umlaut. None of its colours occurs in the
// palette of writeGeoTiff, so a test that looks up classes by pixel colour needs a legend of its
// own.
void Session::writeStandardFigure(const QString &key)
{
    writeFigure(key, true,
                QByteArray("1 255 0 0 Acker\r\n2 0 255 0 Gr\xFCnland\r\n3 0 0 255 Wasser\r\n"
                           "4 10 20 30 Wald\r\n5 1 2 3 Siedlung\r\n"),
                figureText(QStringLiteral("Abb. CD.") + key, 30));
}

} // namespace mapfixture
