// Data files made to hurt: a virtual raster under a figure's name, vertices
// near the limits of double, absurd pixel sizes, a long sparse image. Each
// is read or refused with bounded work and memory, and what is drawn is right.

#include "LayerRenderer.h"
#include "LayerState.h"
#include "MapFixtures.h"
#include "MapFactory.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "MapView.h"
#include "TMap.h"
#include "RasterData.h"
#include "RasterReader.h"
#include "ReadError.h"
#include "ShapefileReader.h"
#include "ThickLinePainter.h"
#include "ThinLinePainter.h"
#include "VectorData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <gdal_priv.h>

#include <sys/resource.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace fixtures;
using namespace mapctl;

namespace {

// On Linux ru_maxrss is in kilobytes and is the highest resident size the process ever had. It
// never falls, so the difference of two calls is how far the peak grew in between, not what is
// held at the moment.
long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Both painters count in counters of their own that run on through the whole process. A caller
// takes the sum before and after a drawing and looks at the difference.
quint64 pixelsVisited()
{
    return ThinLinePainter::pixelsVisited() + ThickLinePainter::pixelsVisited();
}

// An even side, so that a view centred on y = 0 has that line exactly at pixel 208.0, on the
// border of the rows 207 and 208. Checks of a line along y = 0 therefore look at both rows.
constexpr int kSide = 416;

// A view of kSide x kSide pixels centred on (cx, cy).
MapView viewAt(double cx, double cy, double scale)
{
    MapView view;
    view.pixels = QSize(kSide, kSide);
    view.scale = scale;
    // The rectangle is left, top, width and height, with the top being the largest y. At scale
    // 1e-3 around the origin it runs from -0.208 to 0.208; at 1e305 its width is 4.16e307, which
    // is still a finite double.
    view.extent = MapRectangle{cx - kSide / 2.0 * scale, cy + kSide / 2.0 * scale, kSide * scale,
                               kSide * scale};
    return view;
}

int alphaAt(const QImage &picture, int x, int y)
{
    return qAlpha(picture.pixel(x, y));
}

// A little-endian classic TIFF of width x 1 grey pixels in one strip that
// was never written (offset and byte count 0): a few bytes on disk, a strip
// of `width` bytes to GDAL.
QByteArray sparseStripTiff(quint32 width)
{
    // The length is given because the signature contains a zero byte, at which a plain C string
    // would end.
    QByteArray t("II*\0", 4);
    // The directory follows the header at once: 4 bytes of signature and these 4 bytes make offset
    // 8.
    t += le32(8);
    // The struct is never written as a block. The loop below puts out its fields byte by byte, so
    // neither padding nor the byte order of the host reaches the file.
    struct Entry { quint16 tag, type; quint32 count, value; };
    // TIFF wants the entries in ascending order of their tags; a new one has to go in at its
    // place.
    const Entry entries[] = {
        {256, 4, 1, width}, // ImageWidth
        {257, 4, 1, 1},     // ImageLength
        {258, 3, 1, 8},     // BitsPerSample
        {259, 3, 1, 1},     // Compression: none
        {262, 3, 1, 1},     // Photometric: black is zero
        {273, 4, 1, 0},     // StripOffsets
        {277, 3, 1, 1},     // SamplesPerPixel
        {278, 4, 1, 1},     // RowsPerStrip
        {279, 4, 1, 0},     // StripByteCounts
    };
    // Nine entries of 12 bytes, with the 8 bytes of header, 2 of count and 4 of closing offset,
    // make a file of 122 bytes whatever the width.
    const quint16 count = quint16(sizeof(entries) / sizeof(entries[0]));
    t += char(count & 0xff);
    t += char(count >> 8);
    for (const Entry &e : entries) {
        t += char(e.tag & 0xff);
        t += char(e.tag >> 8);
        t += char(e.type & 0xff);
        t += char(e.type >> 8);
        t += le32(e.count);
        // A value of type 3 is two bytes long and stands at the start of the four-byte field.
        // Writing the low byte first puts it there, so short and long values need no separate
        // case.
        t += le32(e.value);
    }
    t += le32(0); // no further directory
    return t;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncating matters because rows of one test write to the same name again. A failed open
    // skips the write, and a write cut short counts as failure too.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs each private slot as a test, once for each row its _data slot adds. The tests share
// nothing but the temporary directory, so they can be run singly, and each writes the files it
// reads.
class TestMapctlHostile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onlyFigureFormatsAreOpened_data();
    void onlyFigureFormatsAreOpened();
    void hugeCoordinatesDrawInBoundedWork_data();
    void hugeCoordinatesDrawInBoundedWork();
    void absurdPixelSizeStillDraws_data();
    void absurdPixelSizeStillDraws();
    void elongatedSparseImageIsRefused();
    void longThinImageIsDecimatedAlongItsLength();
    void ringAreaOverflowKeepsItsCentroid();
    void layerWithOverflowingExtentIsLeftOut();

private:
    QTemporaryDir m_dir;
};

void TestMapctlHostile::initTestCase()
{
    // Without the directory no file could be written; a failure in this slot keeps the other tests
    // from running.
    QVERIFY(m_dir.isValid());
}

// The tags are used by the test as well: a tag starting with 'v' marks one of the virtual cases in
// the choice of the file name. For the three plain formats the kind is also the file's extension.
void TestMapctlHostile::onlyFigureFormatsAreOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("virtual raster of a local file") << "vrt local";
    QTest::newRow("virtual raster reaching out over http") << "vrt http";
    QTest::newRow("virtual file system name") << "vsi name";
    QTest::newRow("GeoTIFF") << "tif";
    QTest::newRow("PNG") << "png";
    QTest::newRow("BMP") << "bmp";
}

void TestMapctlHostile::onlyFigureFormatsAreOpened()
{
    QFETCH(QString, kind);
    // Any readable local file could be shown through a virtual raster.
    const QString secret = m_dir.filePath(QStringLiteral("secret.bin"));
    // 64 x 64 bytes are just what the virtual raster below asks for. It is refused although its
    // source is complete, not because data ran out.
    QVERIFY(writeBytes(secret, QByteArray(64 * 64, '\x7f')));
    Raster r;
    r.width = 8;
    r.height = 8;
    r.pixels.assign(64, 3);
    // The name ends in .tif although XML is written into it, so the extension alone must not
    // decide what is opened.
    QString path = m_dir.filePath(QStringLiteral("abb%1.tif").arg(QTest::currentDataTag()[0] == 'v' ? 1 : 2));
    bool refused = true;
    if (kind == QLatin1String("vrt local") || kind == QLatin1String("vrt http")) {
        const QString source = kind == QLatin1String("vrt local")
            ? secret
            : QStringLiteral("/vsicurl/http://127.0.0.1:9/abb.tif");
        // A raw band of one byte per pixel and 64 bytes per line, starting at offset 0: GDAL would
        // show the bytes of the named source as grey values.
        const QString vrt = QStringLiteral(
            "<VRTDataset rasterXSize=\"64\" rasterYSize=\"64\">"
            "<VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">"
            "<SourceFilename relativetoVRT=\"0\">%1</SourceFilename>"
            "<ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>64</LineOffset>"
            "</VRTRasterBand></VRTDataset>").arg(source);
        QVERIFY(writeBytes(path, vrt.toUtf8()));
    } else if (kind == QLatin1String("vsi name")) {
        // No file is written here; the path itself is the request, and it has to be refused as a
        // name.
        path = QStringLiteral("/vsicurl/http://127.0.0.1:9/abb1.tif");
    } else {
        const char *driver = kind == QLatin1String("png") ? "PNG" : kind == QLatin1String("bmp") ? "BMP" : "GTiff";
        path = m_dir.filePath(QStringLiteral("plain.") + kind);
        QVERIFY(writeRaster(path, r, driver));
        // These rows are the counterpart: a reader that turned everything away would pass the
        // refused ones alone.
        refused = false;
    }
    QString error;
    const std::shared_ptr<RasterData> data = readRaster(path, &error);
    if (refused) {
        QVERIFY(!data);
        // A refusal must come with a message for the user; its opening words are enough here, as
        // the rest depends on the path.
        QVERIFY2(error.contains(QStringLiteral("Die Datei „")), qPrintable(error));
    } else {
        QVERIFY2(data, qPrintable(error));
        QCOMPARE(data->fileWidth, 8);
    }
}

void TestMapctlHostile::hugeCoordinatesDrawInBoundedWork_data()
{
    QTest::addColumn<QString>("wkt");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("expect"); // "row": the row through y = 0; "all": every pixel

    // The near end at x = -1 lies left of the view at both scales used with it, 0.208 or 0.0208
    // from the middle to the edge. The line therefore has to cover the full width of the picture.
    const QString line = QStringLiteral("LINESTRING (-1 0, 1e305 0)");
    // 1e305 / 1e-3 is still a double; / 1e-4 it is not.
    QTest::newRow("thin line, far end a huge pixel") << line << 1 << 0 << 1e-3 << "row";
    QTest::newRow("thin line, far end beyond double in pixels") << line << 1 << 0 << 1e-4 << "row";
    QTest::newRow("thick line, far end beyond double in pixels") << line << 5 << 0 << 1e-4 << "row";
    QTest::newRow("dashed line, far end beyond double in pixels") << line << 3 << 1 << 1e-4 << "row";
    // Each end is a finite double, but their distance of 3.4e308 is not, so a plain difference of
    // the two gives infinity.
    QTest::newRow("line between the limits of double")
        << QStringLiteral("LINESTRING (-1.7e308 0, 1.7e308 0)") << 5 << 0 << 1e-2 << "row";
    // All edges lie far outside the view, which is wholly inside the polygon: the filling must
    // cover every pixel although no outline is in sight.
    QTest::newRow("polygon with vertices near the limits")
        << QStringLiteral("POLYGON ((-1e308 -1e308, 1e308 -1e308, 1e308 1e308, -1e308 1e308, -1e308 -1e308))")
        << 1 << 0 << 1e-3 << "all";
    // Here the vertices are just 1000 pixels from the middle, since 1e308 / 1e305 = 1000, while
    // the view itself reaches to 2.08e307. It tests the arithmetic on the extent more than that on
    // the vertices.
    QTest::newRow("polygon, view of extreme extent")
        << QStringLiteral("POLYGON ((-1e308 -1e308, 1e308 -1e308, 1e308 1e308, -1e308 1e308, -1e308 -1e308))")
        << 1 << 0 << 1e305 << "all";
}

void TestMapctlHostile::hugeCoordinatesDrawInBoundedWork()
{
    QFETCH(QString, wkt);
    QFETCH(int, size);
    QFETCH(int, style);
    QFETCH(double, scale);
    QFETCH(QString, expect);

    // Each row gets a file of its own, named by its tag. Spaces and commas are replaced or dropped
    // in the name alone, not in the directory's path.
    const QString base = m_dir.filePath(QStringLiteral("huge%1").arg(QTest::currentDataTag()).replace(' ', '_').remove(','));
    Feature f;
    f.wkt = wkt;
    f.values = {QStringLiteral("x")};
    const bool polygon = wkt.startsWith(QLatin1String("POLYGON"));
    QVERIFY(writeShapefile(base, polygon ? Geometry::Polygon : Geometry::Line, {QStringLiteral("NAME")}, {f}));
    QString error;
    LayerState layer;
    layer.vector = readShapefile(findShapefile(base), &error);
    QVERIFY2(layer.vector, qPrintable(error));
    layer.symbol.color = 0x0000ff;
    layer.symbol.size = size;
    layer.symbol.style = style;

    const MapView view = viewAt(0.0, 0.0, scale);
    QImage picture;
    // The counters still hold the work of earlier rows, so the value before the drawing is
    // subtracted. The bound is 16 times the picture's pixels, 2768896, where a loop along the
    // whole line would take up to 1e308 steps.
    const quint64 before = pixelsVisited();
    LayerRenderer::render(layer, view, MapRectangle{}, picture, QRect());
    // No drawing loop walks further than the pixels it can touch.
    QVERIFY2(pixelsVisited() - before <= quint64(16) * kSide * kSide,
             qPrintable(QString::number(pixelsVisited() - before)));

    if (expect == QLatin1String("row")) {
        // The line crosses the whole picture (a dashed one with its gaps).
        int covered = 0;
        // A column counts once if either row beside y = 0 has paint, since the line may be rounded
        // to one side. A solid line needs all 416 columns, a dashed one at least 138.
        for (int x = 0; x < kSide; ++x)
            covered += alphaAt(picture, x, kSide / 2) > 0 || alphaAt(picture, x, kSide / 2 - 1) > 0;
        QVERIFY2(covered >= (style == 0 ? kSide : kSide / 3), qPrintable(QString::number(covered)));
        // Paint near either end is enough, because a dashed line may have a gap at one of them. It
        // excludes a line drawn in the middle alone.
        QVERIFY(alphaAt(picture, 2, kSide / 2) > 0 || alphaAt(picture, 2, kSide / 2 - 1) > 0
                || alphaAt(picture, kSide - 3, kSide / 2) > 0 || alphaAt(picture, kSide - 3, kSide / 2 - 1) > 0);
        // Row 10 is far above a line of at most 5 pixels, so clipping must not have tilted or
        // widened it.
        QCOMPARE(alphaAt(picture, kSide / 2, 10), 0);
    } else {
        // Corners, edge middles and the centre stand for the whole picture, and each has to be
        // fully opaque.
        for (int y : {0, kSide / 2, kSide - 1})
            for (int x : {0, kSide / 2, kSide - 1})
                QVERIFY2(alphaAt(picture, x, y) == 255, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    }
}

void TestMapctlHostile::absurdPixelSizeStillDraws_data()
{
    QTest::addColumn<bool>("photo"); // many colours in its lower half: drawn smoothly
    QTest::newRow("one colour, read as a class") << false;
    QTest::newRow("a photo") << true;
}

void TestMapctlHostile::absurdPixelSizeStillDraws()
{
    QFETCH(bool, photo);
    // An RGB image 8 x 65535 whose pixels are 1e290 map units: one of its
    // pixels covers far more than the whole view.
    Raster r;
    r.width = 8;
    r.height = 65535;
    r.bands = 3;
    // The pixels are stored band after band, so band b of pixel p is at b * plane + p, with 524280
    // values in each plane.
    const std::size_t plane = std::size_t(8) * 65535;
    r.pixels.resize(3 * plane);
    for (std::size_t i = 0; i < r.pixels.size(); ++i) {
        // In the photo the lower half varies, with a different divisor per band (1, 7 and 13) so
        // that many colours arise. The upper half keeps the colour (200, 40, 90) in both rows.
        const std::size_t band = i / plane, at = i % plane;
        r.pixels[i] = photo && at >= plane / 2 ? uchar(at / (1 + 6 * band) % 256)
                                                : band == 0 ? 200 : band == 1 ? 40 : 90;
    }
    r.georeferenced = true;
    // The origin of the map falls on the corner between columns 3 and 4 and rows 9 and 10, well
    // inside the one-coloured upper half. That is why both rows of data expect the same colour in
    // the picture.
    const double gt[6] = {-4e290, 1e290, 0.0, 1e291, 0.0, -1e290};
    std::copy(gt, gt + 6, r.geoTransform);
    const QString path = m_dir.filePath(QStringLiteral("absurd.tif"));
    QVERIFY(writeRaster(path, r));

    QString error;
    LayerState layer;
    layer.kind = MapLayer::Kind::Image;
    layer.raster = readRaster(path, &error);
    QVERIFY2(layer.raster, qPrintable(error));
    QCOMPARE(layer.raster->classified, !photo);
    // Even at 1e287 half the view is 2.08e289, less than one image pixel of 1e290. The view
    // touches the four image pixels around the origin and no others.
    for (double scale : {1.0, 1e200, 1e287}) {
        QImage picture;
        const QRect drawn = LayerRenderer::render(layer, viewAt(0.0, 0.0, scale), MapRectangle{}, picture, QRect());
        // The image must be reported as covering the whole picture; the corner is checked below as
        // well as the middle, because an overflow may spoil one side alone.
        QCOMPARE(drawn, QRect(0, 0, kSide, kSide));
        QCOMPARE(picture.pixel(kSide / 2, kSide / 2), qRgb(200, 40, 90));
        QCOMPARE(picture.pixel(0, kSide - 1), qRgb(200, 40, 90));
    }
}

void TestMapctlHostile::elongatedSparseImageIsRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("abb999.tif"));
    // One strip of 999999999 bytes, announced by a file of 122 bytes.
    const QByteArray tiff = sparseStripTiff(999999999u);
    QVERIFY(tiff.size() < 200);
    QVERIFY(writeBytes(path, tiff));
    // Taken right before reading, so that what other tests used is not counted.
    const long startKb = peakMemoryKb();
    QString error;
    const std::shared_ptr<RasterData> data = readRaster(path, &error);
    QVERIFY(!data);
    // The size named in the message comes from the header, which can be known without reading the
    // strip.
    QCOMPARE(error, ReadError::tooLarge(path, 999999999, 1));
    // GDAL would hold the strip of a gigabyte whole.
    QVERIFY2(peakMemoryKb() - startKb < 200 * 1024, qPrintable(QString::number(peakMemoryKb() - startKb)));
}

void TestMapctlHostile::longThinImageIsDecimatedAlongItsLength()
{
    // 100000 x 2 pixels: few pixels in all, but a level 0 of the image's
    // length would be wider than any picture can use.
    const QString path = m_dir.filePath(QStringLiteral("long.tif"));
    {
        // The file is made with GDAL directly, before the reader is called, so the drivers have to
        // be registered here for GTiff to be found.
        GDALAllRegister();
        GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("GTiff");
        // Deleting the dataset closes the file and writes out what is still buffered. The
        // enclosing block makes that happen before the file is read below.
        std::unique_ptr<GDALDataset> ds(driver->Create(path.toUtf8().constData(), 100000, 2, 1, GDT_Byte, nullptr));
        QVERIFY(ds);
        std::vector<uchar> row(100000);
        // Two halves of different value, so that an image cut off at its end can be told from one
        // made smaller.
        for (int x = 0; x < 100000; ++x)
            row[std::size_t(x)] = uchar(x < 50000 ? 10 : 20);
        for (int y = 0; y < 2; ++y)
            QCOMPARE(ds->GetRasterBand(1)->RasterIO(GF_Write, 0, y, 100000, 1, row.data(), 100000, 1, GDT_Byte, 0, 0,
                                                   nullptr),
                     CE_None);
    }
    // The image is within the limit on bytes to read, so it is the length alone that calls for
    // decimation.
    QVERIFY(rasterReadBytes(path) <= kMaxReadBytes);
    QString error;
    const std::shared_ptr<RasterData> data = readRaster(path, &error);
    QVERIFY2(data, qPrintable(error));
    QCOMPARE(data->fileWidth, 100000);
    QVERIFY(data->levels.front().width <= kMaxLevelSide);
    // The two rows stay two: the short side is not reduced along with the long one.
    QCOMPARE(data->levels.front().height, 2);
    const RasterData::Level &level = data->levels.front();
    QCOMPARE(int(level.indices.front()), 10);
    // The last index of the first row. The value 20 there shows that the level reaches to the
    // image's far end.
    QCOMPARE(int(level.indices[std::size_t(level.width) - 1]), 20);
}

// A ring whose area overflows double in the plain formula still gets its
// label at its centroid.
void TestMapctlHostile::ringAreaOverflowKeepsItsCentroid()
{
    const QString base = m_dir.filePath(QStringLiteral("bigring"));
    Feature f;
    // The square has sides of 2e200 and so an area of 4e400, beyond the 1.8e308 of a double. Its
    // middle, (2e200, 2e200), is an ordinary number.
    f.wkt = QStringLiteral("POLYGON ((1e200 1e200, 3e200 1e200, 3e200 3e200, 1e200 3e200, 1e200 1e200))");
    f.values = {QStringLiteral("x")};
    QVERIFY(writeShapefile(base, Geometry::Polygon, {QStringLiteral("NAME")}, {f}));
    QString error;
    const std::shared_ptr<VectorData> data = readShapefile(findShapefile(base), &error);
    QVERIFY2(data, qPrintable(error));
    QCOMPARE(data->features.size(), std::size_t(1));
    const QPointF anchor = data->features.front().anchor;
    QVERIFY(std::isfinite(anchor.x()) && std::isfinite(anchor.y()));
    // The deviation is relative, as the spacing of doubles near 2e200 is itself enormous.
    QVERIFY(qAbs(anchor.x() / 2e200 - 1.0) < 1e-9);
    QVERIFY(qAbs(anchor.y() / 2e200 - 1.0) < 1e-9);
}

// A layer whose extent's width overflows to infinity is left out of the
// whole extent; the other layers' extent is shown.
void TestMapctlHostile::layerWithOverflowingExtentIsLeftOut()
{
    const QString wide = m_dir.filePath(QStringLiteral("overflowing"));
    Feature line;
    line.wkt = QStringLiteral("LINESTRING (-1.7e308 0, 1.7e308 1)");
    line.values = {QStringLiteral("x")};
    QVERIFY(writeShapefile(wide, Geometry::Line, {QStringLiteral("NAME")}, {line}));
    const QString small = m_dir.filePath(QStringLiteral("ordinary"));
    Feature square;
    square.wkt = QStringLiteral("POLYGON ((10 10, 30 10, 30 40, 10 40, 10 10))");
    square.values = {QStringLiteral("y")};
    QVERIFY(writeShapefile(small, Geometry::Polygon, {QStringLiteral("NAME")}, {square}));

    TMap map;
    map.resize(200, 200);
    // Both layers go through the factory and the collection, as in a program that uses the map.
    // The ordinary layer is added last and so lies on top.
    for (const QString &file : {wide, small}) {
        MapLayer *layer = MapFactory::createLayer(QString::fromLatin1(MapFactory::ShapeLayerProgId));
        layer->setFile(file);
        map.Layers()->add(layer);
    }
    bool overflowing = false;
    // First make sure that the case has come about: -1.7e308 to 1.7e308 is a width of 3.4e308,
    // infinite as a double. Otherwise the check of the whole extent would prove nothing.
    for (int i = 0; i < map.Layers()->Count(); ++i)
        overflowing |= std::isinf(map.Layers()->at(i)->Extent().width);
    QVERIFY(overflowing);
    // What is left is the ordinary square, x from 10 to 30 and y from 10 to 40; top is the larger
    // y.
    const MapRectangle full = map.fullExtent();
    QCOMPARE(full.left, 10.0);
    QCOMPARE(full.top, 40.0);
    QCOMPARE(full.width, 20.0);
    QCOMPARE(full.height, 30.0);
}

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestMapctlHostile)
#include "test_mapctl_hostile.moc"
