// What the readers make of shapefiles and images, and what the map draws:
// symbols, labels, image placement, nodata, sampling, and the shared cache.

#include "DataCache.h"
#include "ImageLayer.h"
#include "LabelPlacer.h"
#include "LayerState.h"
#include "MapFixtures.h"
#include "RasterData.h"
#include "RasterReader.h"
#include "ShapeLayer.h"
#include "TMap.h"
#include "VectorData.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <gdal.h>

using namespace fixtures;

namespace {

// The red byte is the lowest here, the reverse of QRgb: 0x0000ff set on a symbol is red and shows
// as qRgb(255, 0, 0), while 0xff0000 is blue. Symbol colours use this order and the checks on
// pixels use QRgb, so the two must not be mixed.
constexpr int kRed = 0x0000ff; // Windows colour values
constexpr int kBlue = 0xff0000;

// Reads the picture of the last redraw(), so a test has to redraw after changing layers or extent.
// The alpha byte is forced to 255 because qRgb() sets it so and the comparisons cover all 32 bits.
// y counts down from the top edge, while map y counts upwards.
QRgb rgbAt(const TMap &map, int x, int y)
{
    return map.picture().pixel(x, y) | 0xff000000u;
}

// All three channels must be low, so pure red or pure blue does not count as dark: one of their
// channels is 255. That lets label text be told from coloured symbols and from a light halo.
bool isDark(QRgb c)
{
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}

// QRect::bottom() and right() name the last row and column inside the rectangle, hence <= in both
// loops: QRect(60, 20, 40, 27) covers columns 60 to 99 and rows 20 to 46. The area has to lie
// inside the image.
int darkPixels(const QImage &img, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += isDark(img.pixel(x, y));
    return n;
}

} // namespace

// QtTest calls the private slots in the order they are declared and runs a test once for each row
// of the slot with the same name and the suffix _data. Each test writes the files it reads into
// the shared directory, so none needs another to have run first.
class TestMapctlDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void redLineAtKnownPlace();
    void polygonWithHoleAndMultiPartLine();
    void pointMarkers();
    void labelsDecodedFromCodePage_data();
    void labelsDecodedFromCodePage();
    void labelDrawnAboveItsPoint();
    void labelsDoNotOverlap();
    void labelKeptInsideAtEdge_data();
    void labelKeptInsideAtEdge();
    void imagePlacement_data();
    void imagePlacement();
    void imageWithoutGeoreferenceStretchedOverVectors();
    void nodataIsTransparent();
    void classifiedImageNotBlended();
    void greyAndAlphaImages_data();
    void greyAndAlphaImages();
    void zoomedFarInStillDraws();
    void trueColourImageSmoothed();
    void colourImageOfFewColoursReadAsClasses_data();
    void colourImageOfFewColoursReadAsClasses();
    void largeImageDecimatedOnRead();
    void cacheReadsFileOnce();
    void cacheSeesSameSizeRewrite();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // One directory for the whole run, removed together with the test object. Since file names are
    // shared between tests, a new test should pick names of its own.
    QTemporaryDir m_dir;
};

// QtTest runs this before the tests and skips them if it fails, so no test has to check the
// directory again.
void TestMapctlDrawing::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// An odd side of 101 pixels gives the map a middle row: y = 50 lies at 50 * 1.01 = 50.5, the
// centre of row 50. With the top of the extent at 80 the same line lies at 30 * 1.01 = 30.3, in
// row 30, and row 50 is white again.
void TestMapctlDrawing::redLineAtKnownPlace()
{
    Feature f;
    f.parts = {{QPointF(0, 50), QPointF(100, 50)}};
    QVERIFY(writeShapefile(path("strasse"), Geometry::Line, {}, {f}));
    TMap map;
    map.resize(101, 101);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    auto *layer = new ShapeLayer;
    layer->setFile(path("strasse"));
    layer->symbol().color = kRed;
    layer->symbol().size = 3;
    map.Layers()->add(layer);
    map.redraw();
    QCOMPARE(rgbAt(map, 50, 50), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 10, 50), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 50, 20), qRgb(255, 255, 255));
    QCOMPARE(rgbAt(map, 50, 80), qRgb(255, 255, 255));

    // Moved by a new extent: the line follows.
    map.setExtent(MapRectangle{0, 80, 100, 100});
    map.redraw();
    QCOMPARE(rgbAt(map, 50, 30), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 50, 50), qRgb(255, 255, 255));
    // And the widget shows the picture.
    map.show();
    // The widget has to be on screen before grab() is compared, as the check is about what it
    // paints, not about the picture that redraw() left behind.
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    const QImage shown = map.grab().toImage();
    QCOMPARE(shown.pixel(50, 30) | 0xff000000u, qRgb(255, 0, 0));
}

void TestMapctlDrawing::polygonWithHoleAndMultiPartLine()
{
    Feature ring;
    // The second ring lies inside the first and runs the other way round, which makes it a hole
    // from 40 to 60 in both directions.
    ring.parts = {{QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)},
                  {QPointF(40, 40), QPointF(40, 60), QPointF(60, 60), QPointF(60, 40)}};
    QVERIFY(writeShapefile(path("see"), Geometry::Polygon, {}, {ring}));
    Feature two;
    two.parts = {{QPointF(0, 10), QPointF(100, 10)}, {QPointF(0, 90), QPointF(100, 90)}};
    QVERIFY(writeShapefile(path("fluss"), Geometry::Line, {}, {two}));
    Feature multi;
    // Two separate outer rings cannot be told from a ring with a hole by a plain list of parts, so
    // this geometry is given as WKT.
    multi.wkt = "MULTIPOLYGON (((0 0,10 0,10 10,0 10,0 0)),((90 90,100 90,100 100,90 100,90 90)))";
    QVERIFY(writeShapefile(path("inseln"), Geometry::Polygon, {}, {multi}));

    TMap map;
    map.resize(100, 100);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    auto *poly = new ShapeLayer;
    poly->setFile(path("see"));
    poly->symbol().color = kBlue;
    map.Layers()->add(poly);
    map.redraw();
    QCOMPARE(rgbAt(map, 25, 25), qRgb(0, 0, 255));
    QCOMPARE(rgbAt(map, 50, 50), qRgb(255, 255, 255)); // the hole

    auto *lines = new ShapeLayer;
    lines->setFile(path("fluss"));
    lines->symbol().color = kRed;
    lines->symbol().size = 2;
    map.Layers()->add(lines);
    map.redraw();
    // Map y = 10 is row 90 and y = 90 is row 10, so both parts of the one feature are checked. The
    // polygon fills these places in blue, so red also shows that the layer added later is drawn on
    // top.
    QCOMPARE(rgbAt(map, 50, 90), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 50, 10), qRgb(255, 0, 0));

    // Removing index 0 moves the other layer up to index 0, so the same call twice empties the
    // map.
    map.Layers()->Remove(0);
    map.Layers()->Remove(0);
    auto *islands = new ShapeLayer;
    islands->setFile(path("inseln"));
    islands->symbol().color = kRed;
    islands->symbol().style = 0;
    map.Layers()->add(islands);
    map.redraw();
    // Pixel (5, 95) is the middle of the island at the origin and (95, 5) that of the far one.
    // White at the centre shows that the two parts are not joined into one shape.
    QCOMPARE(rgbAt(map, 5, 95), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 95, 5), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 50, 50), qRgb(255, 255, 255));
    // Style 1 draws the outline only.
    islands->symbol().style = 1;
    map.redraw();
    // The island is 10 pixels wide and this is its middle, about 5 pixels from the outline, so
    // only a fill could colour it.
    QCOMPARE(rgbAt(map, 5, 95), qRgb(255, 255, 255));
}

// Row numbers run against map y: the point (20, 80) is expected at pixel (20, 20) and (70, 30) at
// (70, 70). With size 7 a marker reaches about 3.5 pixels from its centre, so row 29, nine rows
// below the first one, must be white.
void TestMapctlDrawing::pointMarkers()
{
    std::vector<Feature> pts;
    for (QPointF p : {QPointF(20, 80), QPointF(70, 30)}) {
        Feature f;
        f.parts = {{p}};
        pts.push_back(f);
    }
    QVERIFY(writeShapefile(path("punkte"), Geometry::Point, {}, pts));
    TMap map;
    map.resize(100, 100);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    auto *layer = new ShapeLayer;
    layer->setFile(path("punkte"));
    layer->symbol().color = kRed;
    layer->symbol().size = 7;
    map.Layers()->add(layer);
    map.redraw();
    QCOMPARE(rgbAt(map, 20, 20), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 70, 70), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 45, 50), qRgb(255, 255, 255));
    QCOMPARE(rgbAt(map, 20, 29), qRgb(255, 255, 255)); // a marker of 7 pixels ends well before
}

void TestMapctlDrawing::labelsDecodedFromCodePage_data()
{
    // The enum travels as an int, a type that test data columns take without being registered with
    // Qt's meta type system; the test casts it back.
    QTest::addColumn<int>("encoding");
    QTest::newRow("Windows-1252, not declared") << int(Encoding::Cp1252Undeclared);
    QTest::newRow("Windows-1252, declared in .cpg") << int(Encoding::Cp1252Declared);
    QTest::newRow("UTF-8, declared in .cpg") << int(Encoding::Utf8Declared);
}

void TestMapctlDrawing::labelsDecodedFromCodePage()
{
    QFETCH(int, encoding);
    // The low quotes, the dash and the euro sign sit between 0x80 and 0x9F in Windows-1252, where
    // ISO 8859-1 has only control codes. Umlauts alone would not tell the two code pages apart.
    const QStringList names{QStringLiteral("Großmühlingen"), QStringLiteral("Überlinger Höfe"),
                            QStringLiteral("„Zum Bär“ – 5 €")};
    std::vector<Feature> pts;
    for (int i = 0; i < names.size(); ++i) {
        Feature f;
        f.parts = {{QPointF(i * 100.0, 0)}};
        f.values = {names.at(i), QString::number(i)};
        pts.push_back(f);
    }
    // Each encoding gets its own base name, so a .cpg written for one row cannot lie beside the
    // file of another and declare the wrong code page.
    const QString base = path(QString("orte%1").arg(encoding));
    QVERIFY(writeShapefile(base, Geometry::Point, {"GEMEINDE", "NR"}, pts, Encoding(encoding)));
    // Checks the fixture before the reader: without a .cpg and with the single bytes 0xDF and 0xFC
    // in the table, the reader has nothing but the bytes to go by. The hex escapes in the literal
    // end where they should because m and h are not hex digits.
    if (Encoding(encoding) == Encoding::Cp1252Undeclared) {
        QVERIFY(!QFile::exists(base + ".cpg"));
        QVERIFY(readFile(base + ".dbf").contains("Gro\xdfm\xfchlingen"));
    }
    ShapeLayer layer;
    layer.setFile(base);
    QVERIFY(layer.errorText().isEmpty());
    // The reference points into data held by the layer, so the layer has to outlive it. No map is
    // needed to read the table.
    const mapctl::VectorData &data = *layer.state().vector;
    const int column = data.fieldIndex("GEMEINDE");
    QVERIFY(column >= 0);
    // Field names are found whatever their case, so a label field may be spelled differently from
    // the table.
    QCOMPARE(data.fieldIndex("gemeinde"), column);
    // Values are stored by column, one list of strings for each field in the order of the
    // features, so the whole column compares with the names at once.
    QCOMPARE(data.columns[std::size_t(column)], names);
}

void TestMapctlDrawing::labelDrawnAboveItsPoint()
{
    Feature f;
    f.parts = {{QPointF(100, 50)}};
    f.values = {QStringLiteral("Märzhausen")};
    QVERIFY(writeShapefile(path("ort1"), Geometry::Point, {"GEMEINDE"}, {f}));
    TMap map;
    map.resize(200, 100);
    map.setExtent(MapRectangle{0, 100, 200, 100});
    auto *layer = new ShapeLayer;
    layer->setFile(path("ort1"));
    // The marker is light so that isDark() does not count it; whatever dark pixels appear later
    // must come from the label.
    layer->symbol().color = 0xd0ffff; // 255, 255, 208
    layer->symbol().size = 3;
    layer->symbol().style = 0;
    map.Layers()->add(layer);
    map.redraw();
    const QImage plain = map.picture();
    // The baseline: without a label the space above the point holds nothing dark, so the counts
    // below cannot come from the marker or the background.
    QCOMPARE(darkPixels(plain, QRect(40, 0, 120, 45)), 0);

    layer->setLabelField("GEMEINDE");
    layer->setLabelHorzalignment(3);
    map.redraw();
    const QImage labelled = map.picture();
    // Text above the point, centred on it; nothing below it.
    QVERIFY(darkPixels(labelled, QRect(60, 20, 40, 27)) > 10);
    // The point is at column 100. Dark pixels in columns 60 to 99 as well as 100 to 139 show that
    // the text spreads to both sides of it.
    QVERIFY(darkPixels(labelled, QRect(100, 20, 40, 27)) > 10);
    QCOMPARE(darkPixels(labelled, QRect(0, 55, 200, 45)), 0);
    // On a dark ground the halo shows as light pixels next to the text.
    Feature ground;
    ground.parts = {{QPointF(0, 0), QPointF(200, 0), QPointF(200, 100), QPointF(0, 100)}};
    QVERIFY(writeShapefile(path("grund"), Geometry::Polygon, {}, {ground}));
    auto *dark = new ShapeLayer;
    dark->setFile(path("grund"));
    dark->symbol().color = 0x000000;
    map.Layers()->add(dark);
    // A new layer goes on top, at index 0; moved to the bottom, the black ground lies under the
    // labelled place instead of covering it.
    map.Layers()->movetobottom(0);
    map.redraw();
    int light = 0;
    // The rows stop at 47 because the light marker, 3 pixels across around row 50, would otherwise
    // count as halo. The ground is black, so red above 200 in this window can only come from the
    // label.
    for (int y = 20; y < 48; ++y)
        for (int x = 50; x < 150; ++x)
            light += qRed(map.picture().pixel(x, y)) > 200;
    QVERIFY(light > 20);
}

void TestMapctlDrawing::labelsDoNotOverlap()
{
    // Two places at one spot: only the first label is drawn.
    std::vector<Feature> one, two;
    // The second feature copies the first one's point and differs only in its name. Both markers
    // fall on the same pixels, so the pictures can be equal only if the second name is left out
    // and the first is drawn just as it is alone.
    Feature a;
    a.parts = {{QPointF(100, 50)}};
    a.values = {QStringLiteral("Alpenrod")};
    Feature b = a;
    b.values = {QStringLiteral("Weißenbühl")};
    one.push_back(a);
    two.push_back(a);
    two.push_back(b);
    QVERIFY(writeShapefile(path("einer"), Geometry::Point, {"NAME"}, one));
    QVERIFY(writeShapefile(path("zwei"), Geometry::Point, {"NAME"}, two));
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        TMap map;
        map.resize(200, 100);
        map.setExtent(MapRectangle{0, 100, 200, 100});
        auto *layer = new ShapeLayer;
        layer->setFile(path(i ? "zwei" : "einer"));
        layer->setLabelField("NAME");
        map.Layers()->add(layer);
        map.redraw();
        pictures[i] = map.picture();
    }
    QCOMPARE(pictures[1], pictures[0]);

    // The placer itself: a taken space refuses, free space takes.
    QImage canvas(300, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    mapctl::LabelPlacer placer(canvas, QFont());
    // The second place is only 4 pixels right of and 2 below the first, so its text would run into
    // the one already there. At x = 250 the same name finds room, which shows that it was refused
    // for its place and not for its text.
    QVERIFY(placer.place("Nordheim", QPointF(100, 50), 3, 2));
    QVERIFY(!placer.place("Südheim", QPointF(104, 52), 3, 2));
    QVERIFY(placer.place("Südheim", QPointF(250, 50), 3, 2));
    QVERIFY(placer.place("Unterheim", QPointF(100, 90), 2, 2));
}

// Points are in map units on a map of 200 by 100 pixels, one unit to a pixel: (197, 50) is 3
// pixels from the right edge and (100, 97) is in row 3, with no room for text above it.
void TestMapctlDrawing::labelKeptInsideAtEdge_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::newRow("right edge") << QPointF(197, 50);
    QTest::newRow("left edge") << QPointF(2, 50);
    QTest::newRow("top edge") << QPointF(100, 97);
}

void TestMapctlDrawing::labelKeptInsideAtEdge()
{
    // A place near the edge has its whole name on the map, as wide as the
    // same name in the middle.
    QFETCH(QPointF, point);
    // Draws one labelled point on a fresh map and returns the smallest rectangle around the dark
    // pixels of its text. The marker is dropped by leaving out pixels within 4 steps of the point,
    // whose row is 100 minus its map y. A null box united with a pixel is that pixel, so no start
    // value is needed; without text the box stays empty.
    auto labelBox = [&](const QPointF &at, const QString &file) {
        Feature f;
        f.parts = {{at}};
        f.values = {QStringLiteral("Wendelsgrund")};
        writeShapefile(path(file), Geometry::Point, {"NAME"}, {f});
        TMap map;
        map.resize(200, 100);
        map.setExtent(MapRectangle{0, 100, 200, 100});
        auto *layer = new ShapeLayer;
        layer->setFile(path(file));
        layer->symbol().size = 1;
        layer->setLabelField("NAME");
        map.Layers()->add(layer);
        map.redraw();
        const QImage img = map.picture();
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (isDark(img.pixel(x, y) | 0xff000000u) && (QPoint(x, y) - QPointF(at.x(), 100 - at.y()).toPoint()).manhattanLength() > 4)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect middle = labelBox(QPointF(100, 50), QStringLiteral("mitte"));
    // The file is written anew for each data row under one name, so this also relies on the cache
    // noticing changed content.
    const QRect edge = labelBox(point, QStringLiteral("rand"));
    // Without this, two maps with no label at all would give two empty boxes and pass the
    // comparison below.
    QVERIFY(middle.width() > 30);
    QVERIFY2(qAbs(edge.width() - middle.width()) <= 1 && qAbs(edge.height() - middle.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2 against %3x%4").arg(edge.width()).arg(edge.height())
                            .arg(middle.width()).arg(middle.height())));
}

void TestMapctlDrawing::imagePlacement_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("file");
    QTest::newRow("GeoTIFF tags") << "tags" << "abb_tags.tif";
    QTest::newRow("TIFF with world file") << "world" << "abb_world.tif";
    QTest::newRow("PNG with world file") << "world" << "abb_world.png";
    QTest::newRow("BMP with world file") << "world" << "abb_world.bmp";
}

void TestMapctlDrawing::imagePlacement()
{
    QFETCH(QString, how);
    QFETCH(QString, file);
    // 20 x 10 pixels of 10 m from (1000, 2000): left half class 1 (red), right class 2 (blue).
    Raster r;
    r.width = 20;
    r.height = 10;
    r.palette = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            r.pixels.push_back(x < 10 ? 1 : 2);
    // In GDAL's order: left edge, pixel width, rotation, top edge, rotation, pixel height, the
    // last negative because rows run downwards. 20 pixels of 10 make a width of 200 and 10 rows a
    // height of 100, the extent expected below.
    const double gt[6] = {1000, 10, 0, 2000, 0, -10};
    std::copy(gt, gt + 6, r.geoTransform);
    // For the rows with a world file the image itself carries no position, so a correct extent can
    // only come from the file beside it.
    r.georeferenced = how == "tags";
    const QString ext = QFileInfo(file).suffix();
    QVERIFY(writeRaster(path(file), r, ext == "tif" ? "GTiff" : ext == "png" ? "PNG" : "BMP"));
    if (how == "world") {
        // A world file's suffix is the first and last letter of the image's suffix and a w: tif
        // gives tfw, png gives pgw and bmp gives bpw.
        const QString world = path(QFileInfo(file).completeBaseName() + "." + ext.left(1) + ext.right(1) + "w");
        QVERIFY(writeWorldFile(world, gt));
    }

    TMap map;
    map.resize(100, 50);
    auto *layer = new ImageLayer;
    layer->setFile(path(file));
    QVERIFY2(layer->errorText().isEmpty(), qPrintable(layer->errorText()));
    // The parentheses around the rectangle keep the commas in its braces from being read as
    // separators of macro arguments.
    QCOMPARE(layer->Extent(), (MapRectangle{1000, 2000, 200, 100}));
    map.Layers()->add(layer);
    map.setExtent(MapRectangle{1000, 2000, 200, 100});
    map.redraw();
    QCOMPARE(rgbAt(map, 10, 25), qRgb(255, 0, 0));
    // The map shows 2 units to a pixel, so the change of class at x = 1100 falls exactly on column
    // 50. Columns 49 and 51 would catch a shift of a pixel or two.
    QCOMPARE(rgbAt(map, 49, 25), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 51, 25), qRgb(0, 0, 255));
    QCOMPARE(rgbAt(map, 90, 25), qRgb(0, 0, 255));

    // Outside the image the map stays white.
    map.setExtent(MapRectangle{800, 2000, 400, 200});
    map.redraw();
    // At 4 units to a pixel the image now covers columns 50 to 99 and rows 0 to 24. The three
    // samples lie left of it, on its red half at x = 1040, and below it.
    QCOMPARE(rgbAt(map, 10, 10), qRgb(255, 255, 255));
    QCOMPARE(rgbAt(map, 60, 10), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 60, 40), qRgb(255, 255, 255));
}

// An image without a position takes its extent from the other layers. The same layer object is
// asked before and after the vector layer is added and has to answer differently, without its file
// being set again.
void TestMapctlDrawing::imageWithoutGeoreferenceStretchedOverVectors()
{
    Raster r;
    r.width = 4;
    r.height = 2;
    r.palette = {qRgb(255, 0, 0), qRgb(0, 0, 255)};
    r.pixels = {0, 0, 1, 1, 0, 0, 1, 1};
    QVERIFY(writeRaster(path("abb_plain.tif"), r));
    Feature frame;
    frame.parts = {{QPointF(5000, 1000), QPointF(9000, 1000), QPointF(9000, 3000), QPointF(5000, 3000)}};
    QVERIFY(writeShapefile(path("rahmen"), Geometry::Polygon, {}, {frame}));

    TMap map;
    map.resize(200, 100);
    auto *image = new ImageLayer;
    image->setFile(path("abb_plain.tif"));
    QVERIFY(image->errorText().isEmpty());
    map.Layers()->add(image);
    // Alone it lies on its pixel grid.
    QCOMPARE(image->Extent(), (MapRectangle{0, 2, 4, 2}));

    auto *frameLayer = new ShapeLayer;
    frameLayer->setFile(path("rahmen"));
    frameLayer->symbol().style = 1; // outline only
    map.Layers()->add(frameLayer);
    QCOMPARE(image->Extent(), (MapRectangle{5000, 3000, 4000, 2000}));
    map.setExtent(MapRectangle{5000, 3000, 4000, 2000});
    map.redraw();
    // Stretched over 200 pixels, each of the four image columns is 50 wide, so red fills columns 0
    // to 99 and blue the rest. Both samples keep clear of the frame's outline at the edges.
    QCOMPARE(rgbAt(map, 50, 50), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 150, 50), qRgb(0, 0, 255));
}

void TestMapctlDrawing::nodataIsTransparent()
{
    Raster r;
    r.width = 2;
    r.height = 1;
    r.palette = {qRgb(0, 0, 0), qRgb(0, 0, 255)};
    r.pixels = {0, 1};
    r.nodata = 0;
    r.georeferenced = true;
    const double gt[6] = {0, 50, 0, 50, 0, -50};
    std::copy(gt, gt + 6, r.geoTransform);
    QVERIFY(writeRaster(path("abb_nodata.tif"), r));

    // An RGB image whose nodata colour is black.
    Raster rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.bands = 3;
    // Values are stored band after band, so the first pixel is (0, 0, 0) and the second (0, 0,
    // 200). The second holds the nodata value in two of its bands and must still be drawn: a pixel
    // is empty only if every band has that value.
    rgb.pixels = {0, 0, /* green */ 0, 0, /* blue */ 0, 200};
    rgb.nodata = 0;
    rgb.georeferenced = true;
    std::copy(gt, gt + 6, rgb.geoTransform);
    QVERIFY(writeRaster(path("abb_nodata_rgb.tif"), rgb));

    Feature ground;
    ground.parts = {{QPointF(0, 0), QPointF(100, 0), QPointF(100, 50), QPointF(0, 50)}};
    QVERIFY(writeShapefile(path("boden"), Geometry::Polygon, {}, {ground}));

    for (const char *file : {"abb_nodata.tif", "abb_nodata_rgb.tif"}) {
        TMap map;
        map.resize(100, 50);
        auto *below = new ShapeLayer;
        below->setFile(path("boden"));
        below->symbol().color = kRed;
        map.Layers()->add(below);
        auto *image = new ImageLayer;
        image->setFile(path(file));
        map.Layers()->add(image);
        map.setExtent(MapRectangle{0, 50, 100, 50});
        map.redraw();
        const QRgb through = rgbAt(map, 10, 25); // shows through
        QVERIFY2(qRed(through) >= 250 && qBlue(through) <= 5, qPrintable(QString(file) + " " + QString::number(through, 16)));
        QCOMPARE(qRed(rgbAt(map, 75, 25)), 0);
        // The bound suits both files: the palette's blue is 255, the one in the colour image 200.
        QVERIFY(qBlue(rgbAt(map, 75, 25)) >= 200);
    }
}

void TestMapctlDrawing::classifiedImageNotBlended()
{
    Raster r;
    r.width = 2;
    r.height = 2;
    r.palette = {qRgb(255, 0, 0), qRgb(0, 0, 255)};
    r.pixels = {0, 1, 1, 0};
    r.georeferenced = true;
    const double gt[6] = {0, 1, 0, 2, 0, -1};
    std::copy(gt, gt + 6, r.geoTransform);
    QVERIFY(writeRaster(path("abb_classes.tif"), r));
    TMap map;
    // The 2 by 2 image is magnified about fifty times, and with an odd side its class borders fall
    // at 50.5, inside a pixel. Any mixing of neighbours would show there as a colour that is
    // neither red nor blue.
    map.resize(101, 101);
    auto *image = new ImageLayer;
    image->setFile(path("abb_classes.tif"));
    map.Layers()->add(image);
    map.setExtent(MapRectangle{0, 2, 2, 2});
    map.redraw();
    const QImage pic = map.picture();
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const QRgb c = pic.pixel(x, y) | 0xff000000u;
            QVERIFY2(c == qRgb(255, 0, 0) || c == qRgb(0, 0, 255), qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
}

void TestMapctlDrawing::greyAndAlphaImages_data()
{
    QTest::addColumn<int>("bands");
    QTest::newRow("grey with nodata") << 1;
    QTest::newRow("grey with alpha") << 2;
    QTest::newRow("RGBA") << 4;
}

void TestMapctlDrawing::greyAndAlphaImages()
{
    QFETCH(int, bands);
    // Left pixel: see-through; right pixel: grey 90.
    Raster r;
    r.width = 2;
    r.height = 1;
    r.bands = bands;
    if (bands == 1) {
        r.pixels = {0, 90};
        r.nodata = 0;
    } else if (bands == 2) {
        // The hidden pixel has grey 200, not white, so that ignoring the alpha band would show:
        // the test asks for at least 250 there.
        r.pixels = {200, 90, /* alpha */ 0, 255};
    } else {
        r.pixels = {200, 90, 200, 90, 200, 90, /* alpha */ 0, 255};
    }
    r.georeferenced = true;
    const double gt[6] = {0, 50, 0, 50, 0, -50};
    std::copy(gt, gt + 6, r.geoTransform);
    const QString file = path(QString("grau%1.tif").arg(bands));
    QVERIFY(writeRaster(file, r));
    if (bands == 2) {
        // Mark the second band as alpha, as GDAL does not guess it.
        GDALAllRegister();
        // Opened for update, since the change belongs in the file. GDAL counts bands from 1, so
        // band 2 is the alpha band, and GDALClose() writes the change out before the layer opens
        // the file.
        GDALDatasetH ds = GDALOpen(file.toUtf8().constData(), GA_Update);
        QVERIFY(ds);
        GDALSetRasterColorInterpretation(GDALGetRasterBand(ds, 2), GCI_AlphaBand);
        GDALClose(ds);
    }

    TMap map;
    map.resize(100, 50);
    auto *image = new ImageLayer;
    image->setFile(file);
    QVERIFY2(image->errorText().isEmpty(), qPrintable(image->errorText()));
    map.Layers()->add(image);
    map.setExtent(MapRectangle{0, 50, 100, 50});
    map.redraw();
    const QRgb seeThrough = rgbAt(map, 10, 25);
    QVERIFY2(qRed(seeThrough) >= 250 && qGreen(seeThrough) >= 250, qPrintable(QString::number(seeThrough, 16)));
    const QRgb grey = rgbAt(map, 90, 25);
    // A small tolerance for drawing, but the three channels must agree exactly: a grey image may
    // not gain a tint.
    QVERIFY2(std::abs(qRed(grey) - 90) <= 3 && qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey),
             qPrintable(QString::number(grey, 16)));
}

void TestMapctlDrawing::zoomedFarInStillDraws()
{
    // Far in, the features' pixel positions run into the billions.
    Feature line;
    // At 100000 pixels to a unit the ends of this line lie about 1e11 pixels away, far beyond a
    // 32-bit integer. Coordinates have to be cut to the view or kept as doubles before they are
    // drawn.
    line.parts = {{QPointF(-1e6, 500.0002), QPointF(1e6, 500.0002)}};
    QVERIFY(writeShapefile(path("fernlinie"), Geometry::Line, {}, {line}));
    Feature area;
    area.parts = {{QPointF(-1e6, -1e6), QPointF(1e6, -1e6), QPointF(1e6, 500), QPointF(-1e6, 500)}};
    QVERIFY(writeShapefile(path("fernflaeche"), Geometry::Polygon, {}, {area}));

    TMap map;
    map.resize(100, 100);
    auto *a = new ShapeLayer;
    a->setFile(path("fernflaeche"));
    a->symbol().color = kBlue;
    map.Layers()->add(a);
    auto *l = new ShapeLayer;
    l->setFile(path("fernlinie"));
    l->symbol().color = kRed;
    l->symbol().size = 5;
    map.Layers()->add(l);
    // One millimetre across: the line 0.3 mm below the top edge (30 pixels),
    // the area's edge 0.5 mm below it (50 pixels).
    map.setExtent(MapRectangle{-0.0005, 500.0005, 0.001, 0.001});
    map.redraw();
    QCOMPARE(rgbAt(map, 50, 30), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 2, 30), qRgb(255, 0, 0));
    QCOMPARE(rgbAt(map, 50, 70), qRgb(0, 0, 255));
    QCOMPARE(rgbAt(map, 50, 10), qRgb(255, 255, 255));
    // The line, 5 pixels thick, ends near row 32 and the area starts at row 50, so row 45 is white
    // only if both edges are placed exactly.
    QCOMPARE(rgbAt(map, 50, 45), qRgb(255, 255, 255));
}

void TestMapctlDrawing::trueColourImageSmoothed()
{
    // A photo of 16 x 16 colours, all different: reddish on the left half,
    // bluish on the right.
    Raster r;
    r.width = 16;
    r.height = 16;
    r.bands = 3;
    // Green counts from 0 to 255 over the 256 pixels, which makes every colour different: one more
    // than the 255 that would still be read as classes, so the image stays a photo.
    const int n = r.width * r.height;
    r.pixels.resize(std::size_t(3 * n));
    for (int i = 0; i < n; ++i) {
        const bool left = i % r.width < r.width / 2;
        r.pixels[std::size_t(i)] = left ? 255 : 0;
        r.pixels[std::size_t(n + i)] = uchar(i);
        r.pixels[std::size_t(2 * n + i)] = left ? 0 : 255;
    }
    r.georeferenced = true;
    const double gt[6] = {0, 1, 0, 16, 0, -1};
    std::copy(gt, gt + 6, r.geoTransform);
    QVERIFY(writeRaster(path("luftbild.tif"), r));
    TMap map;
    map.resize(200, 200);
    auto *image = new ImageLayer;
    image->setFile(path("luftbild.tif"));
    map.Layers()->add(image);
    map.setExtent(MapRectangle{0, 16, 16, 16});
    map.redraw();
    // Each image pixel is 12.5 wide on the map and the colours change at column 100, so red and
    // blue both show there only if neighbours are mixed. Column 2 lies in the outer half of the
    // first image pixel, where there is no blue neighbour to mix in.
    const QRgb middle = rgbAt(map, 100, 100);
    QVERIFY(qRed(middle) > 40 && qBlue(middle) > 40);
    QCOMPARE(qRed(rgbAt(map, 2, 100)), 255);
    QCOMPARE(qBlue(rgbAt(map, 2, 100)), 0);
}

namespace {

// The colour of class `k` of the images below: all different, none black.
QRgb colourOf(int k)
{
    // Red tells the classes within a block of 256 apart and green the blocks: class 300 is (44,
    // 60, 92). Green is at least 20, so no class is black and taken for nodata; it fits its byte
    // for k below 1536, and the tests go up to 1199.
    return qRgb(k & 0xFF, (k >> 8) * 40 + 20, (k * 37) & 0xFF);
}

} // namespace

void TestMapctlDrawing::colourImageOfFewColoursReadAsClasses_data()
{
    QTest::addColumn<int>("colours"); // different colours besides no image
    QTest::addColumn<int>("bands");   // 3, or 4 with an alpha band
    QTest::addColumn<bool>("nodata"); // black is no data, and some pixels are
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("classes"); // read as classes

    QTest::newRow("three colours") << 3 << 3 << false << 40 << true;
    QTest::newRow("three colours and no data") << 3 << 3 << true << 40 << true;
    QTest::newRow("alpha band: transparent and half covering pixels") << 6 << 4 << false << 40 << true;
    // The limit is tested from both sides. A palette has 256 entries and one is kept for no image,
    // which leaves 255 for colours, so the rows with 256 colours must be read as photos.
    QTest::newRow("exactly 255 colours and no data") << 255 << 3 << true << 40 << true;
    QTest::newRow("exactly 255 colours and an alpha band") << 255 << 4 << false << 40 << true;
    QTest::newRow("256 colours") << 256 << 3 << false << 40 << false;
    QTest::newRow("256 colours and no data") << 256 << 3 << true << 40 << false;
    QTest::newRow("a photo") << 1200 << 3 << false << 40 << false;
    // The other rows have 40 by 30 pixels, too small for further levels; 1300 columns are past the
    // 512 at which they begin.
    QTest::newRow("wider than a level, with no data") << 5 << 3 << true << 1300 << true;
}

// A colour image of at most 255 colours (besides pixels of no data or alpha
// 0) is a classified map stored as colours: read as classes, every pixel
// showing its colour, drawn without blending; more colours are a photo,
// drawn smoothly.
void TestMapctlDrawing::colourImageOfFewColoursReadAsClasses()
{
    QFETCH(int, colours);
    QFETCH(int, bands);
    QFETCH(bool, nodata);
    QFETCH(int, width);
    QFETCH(bool, classes);

    Raster r;
    r.width = width;
    r.height = 30;
    r.bands = bands;
    const int n = r.width * r.height;
    r.pixels.assign(std::size_t(bands) * std::size_t(n), 0);
    // What each pixel shows, premultiplied; 0 where there is no image.
    std::vector<QRgb> expected(static_cast<std::size_t>(n));
    // Fills the bands and, beside them, what each pixel has to show. Every eleventh pixel, from 5
    // on, is without image in the rows with nodata or alpha; 11 shares no factor with 255 or 256,
    // so each colour still appears elsewhere.
    for (int i = 0; i < n; ++i) {
        const int k = i % colours;
        QRgb c = colourOf(k);
        int alpha = 255;
        if (bands == 4)
            alpha = i % 11 == 5 ? 0 : k % 2 ? 128 : 255; // a colour keeps its alpha
        if (nodata && i % 11 == 5)
            c = qRgb(0, 0, 0);
        r.pixels[std::size_t(i)] = uchar(qRed(c));
        r.pixels[std::size_t(n + i)] = uchar(qGreen(c));
        r.pixels[std::size_t(2 * n + i)] = uchar(qBlue(c));
        if (bands == 4)
            r.pixels[std::size_t(3 * n + i)] = uchar(alpha);
        // Half covering pixels are expected premultiplied: a channel of 200 at alpha 128 becomes
        // about 100. Alpha hangs on the class, so there are no more pairs of colour and alpha than
        // colours.
        expected[std::size_t(i)] = alpha == 0 || (nodata && i % 11 == 5) ? 0u : qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
    }
    if (nodata)
        r.nodata = 0;
    r.georeferenced = true;
    const double gt[6] = {0, 1, 0, double(r.height), 0, -1};
    std::copy(gt, gt + 6, r.geoTransform);
    const QString file = path(QStringLiteral("farben_%1_%2_%3_%4.tif").arg(colours).arg(bands).arg(nodata).arg(width));
    QVERIFY(writeRaster(file, r));

    QString error;
    const std::shared_ptr<mapctl::RasterData> data = mapctl::readRaster(file, &error);
    QVERIFY2(data, qPrintable(error));
    QCOMPARE(data->classified, classes);
    const mapctl::RasterData::Level &level = data->levels.front();
    QCOMPARE(level.width, r.width);
    QCOMPARE(level.height, r.height);
    // A level holds its pixels in one form only, palette indices for classes or colours for a
    // photo, and the other must be empty.
    if (classes) {
        QCOMPARE(data->palette.size(), 256);
        QVERIFY(level.rgba.isNull());
        QCOMPARE(level.indices.size(), std::size_t(n));
    } else {
        QVERIFY(level.indices.empty());
        QCOMPARE(level.rgba.format(), QImage::Format_ARGB32_Premultiplied);
    }
    // Gives the colour of a pixel in either form, so that the checks below need not know which one
    // was read. Rows read as photos have only alpha 0 or 255, where premultiplied and plain
    // colours are the same.
    auto shownAt = [&](const mapctl::RasterData::Level &l, int x, int y) {
        return classes ? data->palette.value(l.indices[std::size_t(y) * std::size_t(l.width) + std::size_t(x)])
                       : l.rgba.pixel(x, y);
    };
    QSet<QRgb> seen;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const QRgb want = expected[std::size_t(y * r.width + x)];
            const QRgb got = shownAt(level, x, y);
            // Where there is no image only alpha counts; the colour left beneath it may be
            // anything.
            if (qAlpha(want) == 0)
                QVERIFY2(qAlpha(got) == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            else
                QVERIFY2(got == want, qPrintable(QStringLiteral("%1,%2: %3 not %4").arg(x).arg(y)
                                                     .arg(got, 8, 16).arg(want, 8, 16)));
            if (qAlpha(got) != 0)
                seen.insert(got);
        }
    // No colour may be lost or merged with another, and the pixels without image must not add one.
    QCOMPARE(int(seen.size()), colours);
    if (classes) {
        // No image is a transparent entry, which no class rule changes.
        QVERIFY(std::any_of(data->palette.cbegin(), data->palette.cend(), [](QRgb c) { return qAlpha(c) == 0; }));
        // Further levels stay classes: each the top left cell of every two by two.
        for (std::size_t k = 1; k < data->levels.size(); ++k) {
            const mapctl::RasterData::Level &half = data->levels[k];
            QCOMPARE(half.indices.size(), std::size_t(half.width) * std::size_t(half.height));
            for (int y = 0; y < half.height; ++y)
                for (int x = 0; x < half.width; ++x)
                    QCOMPARE(shownAt(half, x, y), shownAt(data->levels[k - 1], 2 * x, 2 * y));
        }
        QCOMPARE(data->levels.size() > 1, width > 512);
    }
    // Magnified five times, the 1300 columns would need a map 6500 pixels wide; that row is there
    // for the levels checked above.
    if (width > 200)
        return;

    // Magnified five times on white: classes show their own colours only
    // (composed over white where half covering); a photo blends.
    QVector<QRgb> allowed{qRgb(255, 255, 255)};
    for (QRgb c : std::as_const(seen)) {
        // The colours in `seen` are premultiplied, so laying one over white only adds what alpha
        // leaves open: a channel of 100 at alpha 128 becomes 100 + 127 = 227.
        const int a = qAlpha(c);
        allowed.append(qRgb(qRed(c) + 255 - a, qGreen(c) + 255 - a, qBlue(c) + 255 - a));
    }
    TMap map;
    map.resize(5 * r.width, 5 * r.height);
    auto *image = new ImageLayer;
    image->setFile(file);
    map.Layers()->add(image);
    map.setExtent(MapRectangle{0, double(r.height), double(r.width), double(r.height)});
    map.redraw();
    const QImage pic = map.picture();
    int blended = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const QRgb p = pic.pixel(x, y);
            // A pixel counts as blended if it is more than one step away, in some channel, from
            // each allowed colour; the one step is for rounding. Classes must have no such pixel,
            // a photo more than a tenth of the picture.
            blended += std::none_of(allowed.cbegin(), allowed.cend(), [p](QRgb c) {
                return qAbs(qRed(p) - qRed(c)) <= 1 && qAbs(qGreen(p) - qGreen(c)) <= 1 && qAbs(qBlue(p) - qBlue(c)) <= 1;
            });
        }
    if (classes)
        QCOMPARE(blended, 0);
    else
        QVERIFY2(blended > pic.width() * pic.height() / 10, qPrintable(QString::number(blended)));
}

void TestMapctlDrawing::largeImageDecimatedOnRead()
{
    // Wider than the budget of level 0 only through a generous geometry
    // check: a 9000 x 9000 classified image is read at reduced size.
    ImageLayer probe;
    Raster r;
    r.width = 9000;
    r.height = 9000;
    r.palette = {qRgb(0, 128, 0), qRgb(200, 200, 0)};
    // One byte for each of 81 million pixels, most of them class 0, with class 1 along the
    // diagonal. The buffer is given back after writing, so that it is not held while the image is
    // read.
    r.pixels.assign(std::size_t(9000) * 9000, 0);
    for (int y = 0; y < 9000; ++y)
        r.pixels[std::size_t(y) * 9000 + std::size_t(y)] = 1;
    r.georeferenced = true;
    const double gt[6] = {0, 1, 0, 9000, 0, -1};
    std::copy(gt, gt + 6, r.geoTransform);
    QVERIFY(writeRaster(path("gross.tif"), r));
    r.pixels.clear();
    r.pixels.shrink_to_fit();
    probe.setFile(path("gross.tif"));
    QVERIFY(probe.errorText().isEmpty());
    const mapctl::RasterData &data = *probe.state().raster;
    QCOMPARE(data.fileWidth, 9000);
    // The file has 81,000,000 pixels and the bound is 67,108,864, so level 0 cannot be the image
    // at full size.
    QVERIFY(std::size_t(data.levels[0].width) * std::size_t(data.levels[0].height) <= std::size_t(8192) * 8192);
    // The extent follows the size of the file, not that of the reduced level, or the image would
    // shrink on the map.
    QCOMPARE(probe.Extent(), (MapRectangle{0, 9000, 9000, 9000}));
    // From 4500 columns, for example, halving gives 2250, 1125, 562 and 281: five levels, the last
    // one within 512.
    QVERIFY(data.levels.size() > 4);
    QVERIFY(std::max(data.levels.back().width, data.levels.back().height) <= 512);
}

void TestMapctlDrawing::cacheReadsFileOnce()
{
    Feature f;
    f.parts = {{QPointF(0, 0), QPointF(10, 10)}};
    QVERIFY(writeShapefile(path("geteilt"), Geometry::Line, {}, {f}));
    auto &cache = mapctl::DataCache::instance();
    // The counter belongs to the one cache of the process and earlier tests have raised it, so
    // only the difference tells anything.
    const int before = cache.decodeCount();
    TMap first, second;
    auto *a = new ShapeLayer;
    a->setFile(path("geteilt"));
    first.Layers()->add(a);
    auto *b = new ShapeLayer;
    b->setFile(path("geteilt.shp"));
    second.Layers()->add(b);
    auto *c = new ShapeLayer;
    c->setFile(path("GETEILT")); // another spelling, same file
    second.Layers()->add(c);
    // Three layers in two maps name the file without suffix, with .shp and in capitals, and it is
    // read once. The equal pointers below show that they share the data itself and not just equal
    // copies.
    QCOMPARE(cache.decodeCount(), before + 1);
    QCOMPARE(a->state().vector.get(), b->state().vector.get());
    QCOMPARE(a->state().vector.get(), c->state().vector.get());
}

void TestMapctlDrawing::cacheSeesSameSizeRewrite()
{
    // The overview rewrites its rectangle file at every paint, same size.
    auto rectangle = [&](double left) {
        // Only the coordinates change with `left`; the number of points does not, so every version
        // of the .shp has the same length.
        Feature f;
        f.parts = {{QPointF(left, 0), QPointF(left + 200, 0), QPointF(left + 200, 200), QPointF(left, 200)}};
        return writeShapefile(path("x"), Geometry::Polygon, {}, {f});
    };
    QVERIFY(rectangle(300));
    const qint64 size = QFileInfo(path("x.shp")).size();
    ShapeLayer layer;
    layer.setFile(path("x"));
    QCOMPARE(layer.Extent().left, 300.0);
    // The last value is that of the first write, so the cache must also follow when the file
    // returns to content it has seen before.
    for (double left : {500.0, 700.0, 300.0}) {
        // Rewritten in place at once, within one clock tick of the file system.
        const QByteArray shp = readFile(path("x.shp"));
        QVERIFY(rectangle(left));
        // These two checks guard the setup: size unchanged, bytes changed. Otherwise the test
        // could pass without asking the cache to tell versions of equal size apart.
        QCOMPARE(QFileInfo(path("x.shp")).size(), size);
        QVERIFY(readFile(path("x.shp")) != shp);
        ShapeLayer again;
        again.setFile(path("x"));
        QCOMPARE(again.Extent().left, left);
    }
}

// Supplies main() with the application object that the map widgets need. The .moc file is included
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMapctlDrawing)
#include "test_mapctl_drawing.moc"
