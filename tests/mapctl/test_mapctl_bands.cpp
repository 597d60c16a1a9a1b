// Drawing on all cores: a map drawn in bands of rows on several threads is,
// pixel for pixel, the map drawn on one thread, for every kind of layer.

#include "DrawingBands.h"
#include "ImageLayer.h"
#include "MapFixtures.h"
#include "PictureTiles.h"
#include "ScaledFrame.h"
#include "ShapeLayer.h"
#include "TMap.h"

#include <QPainter>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>

using namespace fixtures;
using mapctl::DrawingBands;

namespace {

// The area of the test data, in map units.
constexpr double kLeft = 0.0, kTop = 1000.0, kWidth = 1200.0, kHeight = 1000.0;

// A closed wavy outline.
std::vector<QPointF> blob(std::mt19937 &rng, QPointF centre, double radius, int vertices)
{
    std::uniform_real_distribution<double> phase(0.0, 6.28);
    const double p1 = phase(rng), p2 = phase(rng);
    std::vector<QPointF> ring;
    for (int i = 0; i < vertices; ++i) {
        const double a = 2 * M_PI * i / vertices;
        const double r = radius * (1.0 + 0.2 * std::sin(3 * a + p1) + 0.07 * std::sin(11 * a + p2));
        ring.emplace_back(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    return ring;
}

std::vector<QPointF> walk(std::mt19937 &rng, int vertices, double step)
{
    std::uniform_real_distribution<double> x(kLeft, kLeft + kWidth), y(kTop - kHeight, kTop);
    std::normal_distribution<double> turn(0.0, 0.5);
    double heading = 1.0;
    std::vector<QPointF> line{QPointF(x(rng), y(rng))};
    for (int i = 1; i < vertices; ++i) {
        heading += turn(rng);
        line.push_back(line.back() + QPointF(step * std::cos(heading), step * std::sin(heading)));
    }
    return line;
}

QPointF anywhere(std::mt19937 &rng)
{
    return QPointF(std::uniform_real_distribution<double>(kLeft, kLeft + kWidth)(rng),
                   std::uniform_real_distribution<double>(kTop - kHeight, kTop)(rng));
}

// The first pixel where two pictures differ (by more than `tolerance` in a
// channel), and how many do.
QString difference(const QImage &a, const QImage &b, int tolerance = 0)
{
    auto differ = [tolerance](QRgb p, QRgb q) {
        if (tolerance == 0)
            return p != q;
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > tolerance)
                return true;
        return false;
    };
    if (a.size() != b.size() || a.format() != b.format())
        return QStringLiteral("sizes or formats differ");
    qint64 count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (!differ(pa[x], pb[x]))
                continue;
            if (count++ == 0)
                first = QPoint(x, y);
        }
    }
    if (count == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at (%2, %3): %4 against %5")
        .arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(a.pixel(first), 8, 16, QLatin1Char('0'))
        .arg(b.pixel(first), 8, 16, QLatin1Char('0'));
}

// How many pixels are not white: the picture shows something.
qint64 drawnPixels(const QImage &img)
{
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) | 0xff000000u) != 0xffffffffu;
    return n;
}

} // namespace

class TestMapctlBands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void smallViewsOnOneThread();
    void besideRunsOnceWithTheBands_data();
    void besideRunsOnceWithTheBands();
    void samePicturesAsOneThread_data();
    void samePicturesAsOneThread();
    void overlaySwitchedSameAsOneThread();
    void renderedPictureSameAsOneThread();
    void keptFramesSameAsComposedOneByOne_data();
    void keptFramesSameAsComposedOneByOne();
    void keptPictureLaidOverAsPainterDoes();
    void switchFramesInOnePassSameAsInDrawingOrder_data();
    void switchFramesInOnePassSameAsInDrawingOrder();
    void scaledFrameSameAsPainter_data();
    void scaledFrameSameAsPainter();
    void wheelPreviewSameAsOneThread_data();
    void wheelPreviewSameAsOneThread();
    void panFrameSameAsOneThread();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A map with a layer of every kind, its extent the data's, `size` pixels.
    std::unique_ptr<TMap> makeMap(const QSize &size) const;
    QTemporaryDir m_dir;
};

void TestMapctlBands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    std::mt19937 rng(4711);

    // A classified figure with nodata outside a disc, placed by its tags.
    Raster figure;
    figure.width = 300;
    figure.height = 250;
    figure.palette = {qRgb(255, 255, 255), qRgb(200, 230, 160), qRgb(120, 180, 90), qRgb(240, 170, 100),
                      qRgb(170, 60, 60)};
    figure.nodata = 0;
    figure.pixels.resize(std::size_t(figure.width * figure.height));
    for (int y = 0; y < figure.height; ++y)
        for (int x = 0; x < figure.width; ++x) {
            const bool outside = std::hypot(x - 150.0, (y - 125.0) * 1.2) > 140.0;
            figure.pixels[std::size_t(y * figure.width + x)]
                = outside ? 0 : uchar(1 + (x / 7 + y / 5 + (x * y) % 3) % 4);
        }
    figure.georeferenced = true;
    const double gt[6] = {kLeft, kWidth / figure.width, 0, kTop, 0, -kHeight / figure.height};
    std::copy(gt, gt + 6, figure.geoTransform);
    QVERIFY(writeRaster(path("abb1.tif"), figure));

    // A true-colour image over part of the area, magnified (drawn smoothly).
    Raster photo;
    photo.width = 40;
    photo.height = 30;
    photo.bands = 3;
    photo.pixels.resize(std::size_t(3 * photo.width * photo.height));
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < photo.width * photo.height; ++i)
            photo.pixels[std::size_t(b * photo.width * photo.height + i)]
                = uchar((i * (7 + 13 * b) + (b == 0 ? i / 256 * 50 : 0)) % 256); // a colour per pixel
    photo.georeferenced = true;
    const double pgt[6] = {300.0, 15.0, 0, 900.0, 0, -15.0};
    std::copy(pgt, pgt + 6, photo.geoTransform);
    QVERIFY(writeRaster(path("luftbild.tif"), photo));

    // An image without georeferencing: stretched over the vector layers.
    Raster plain;
    plain.width = 16;
    plain.height = 12;
    plain.palette = {qRgb(0, 0, 0), qRgb(90, 140, 200), qRgb(250, 210, 130)};
    plain.nodata = 0;
    plain.pixels.resize(std::size_t(plain.width * plain.height));
    for (int i = 0; i < plain.width * plain.height; ++i)
        plain.pixels[std::size_t(i)] = uchar(i % 5 == 0 ? 0 : 1 + i % 2);
    QVERIFY(writeRaster(path("ohne.tif"), plain));

    std::vector<Feature> woods, fields, towns;
    for (int i = 0; i < 40; ++i)
        woods.push_back({{}, {blob(rng, anywhere(rng), 60, 36)}, {QStringLiteral("Wald %1").arg(i)}});
    for (int i = 0; i < 30; ++i)
        fields.push_back({{}, {blob(rng, anywhere(rng), 45, 20)}, {}});
    QVERIFY(writeShapefile(path("wald"), Geometry::Polygon, {"NAME"}, woods));
    QVERIFY(writeShapefile(path("felder"), Geometry::Polygon, {}, fields));
    std::vector<Feature> roads, rivers;
    for (int i = 0; i < 25; ++i)
        roads.push_back({{}, {walk(rng, 80, 12)}, {}});
    for (int i = 0; i < 12; ++i)
        rivers.push_back({{}, {walk(rng, 120, 8)}, {}});
    QVERIFY(writeShapefile(path("strassen"), Geometry::Line, {}, roads));
    QVERIFY(writeShapefile(path("fluesse"), Geometry::Line, {}, rivers));
    // Places, some right on the bands' borders of a 1200 x 1000 picture.
    for (int i = 0; i < 150; ++i)
        towns.push_back({{}, {{anywhere(rng)}}, {QStringLiteral("Ortschaft %1").arg(i)}});
    for (double y : {250.0, 500.0, 750.0, 333.0, 667.0})
        towns.push_back({{}, {{QPointF(100 + y, kTop - y)}}, {QStringLiteral("Grenzort")}});
    QVERIFY(writeShapefile(path("orte"), Geometry::Point, {"NAME"}, towns));
    std::vector<Feature> marks;
    for (int i = 0; i < 120; ++i)
        marks.push_back({{}, {{anywhere(rng)}}, {}});
    QVERIFY(writeShapefile(path("marken"), Geometry::Point, {}, marks));
}

void TestMapctlBands::cleanup()
{
    DrawingBands::setThreads(0);
}

std::unique_ptr<TMap> TestMapctlBands::makeMap(const QSize &size) const
{
    auto map = std::make_unique<TMap>();
    map->resize(size);
    auto addShape = [&](const char *file, int colour, int size, int style, const char *label) {
        auto *layer = new ShapeLayer;
        layer->setFile(path(QString::fromLatin1(file)));
        layer->symbol().color = colour;
        layer->symbol().size = size;
        layer->symbol().style = style;
        if (label)
            layer->setLabelField(QString::fromLatin1(label));
        map->Layers()->add(layer);
        return layer;
    };
    // Added bottom first: each new layer goes on top.
    auto *figure = new ImageLayer;
    figure->setFile(path("abb1.tif"));
    map->Layers()->add(figure);
    auto *plain = new ImageLayer;
    plain->setFile(path("ohne.tif"));
    map->Layers()->add(plain);
    auto *photo = new ImageLayer;
    photo->setFile(path("luftbild.tif"));
    map->Layers()->add(photo);
    addShape("wald", 0x008000, 1, 0, "NAME");   // filled, thin outlines, labelled
    addShape("felder", 0x0080ff, 3, 2, nullptr); // hatched, thick outlines
    addShape("felder", 0x404040, 2, 1, nullptr); // outlines only
    addShape("strassen", 0x000080, 1, 0, nullptr); // thin lines
    addShape("fluesse", 0xff0000, 4, 0, nullptr);  // thick lines
    addShape("strassen", 0x00a0a0, 2, 1, nullptr); // dashed
    addShape("marken", 0x00ffff, 5, 1, nullptr);   // squares
    addShape("marken", 0xff00ff, 6, 2, nullptr);   // triangles
    addShape("marken", 0x808000, 7, 3, nullptr);   // crosses
    auto *towns = addShape("orte", 0xd0ffff, 3, 0, "NAME"); // circles with labels
    towns->setLabelHorzalignment(3);
    map->setExtent(MapRectangle{kLeft, kTop, kWidth, kHeight});
    return map;
}

void TestMapctlBands::smallViewsOnOneThread()
{
    DrawingBands::setThreads(4);
    QCOMPARE(DrawingBands::bandsFor(QSize(400, 400)), 1);
    QCOMPARE(DrawingBands::bandsFor(QSize(1200, 1000)), 8);
    DrawingBands::setThreads(1);
    QCOMPARE(DrawingBands::bandsFor(QSize(2880, 2880)), 1);
}

void TestMapctlBands::besideRunsOnceWithTheBands_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("bands");
    QTest::addColumn<int>("height");
    QTest::newRow("one thread") << 1 << 4 << 1000;
    QTest::newRow("two threads") << 2 << 4 << 1000;
    QTest::newRow("five threads, uneven rows") << 5 << 10 << 997;
    QTest::newRow("one band on two threads") << 2 << 1 << 300;
    QTest::newRow("more bands than rows") << 3 << 8 << 5;
}

// The work beside the bands is done exactly once, and the bands' rows cover
// the picture's rows exactly once, whoever takes them.
void TestMapctlBands::besideRunsOnceWithTheBands()
{
    QFETCH(int, threads);
    QFETCH(int, bands);
    QFETCH(int, height);
    DrawingBands::setThreads(threads);
    std::atomic<int> besides{0};
    std::vector<std::atomic<int>> rows(static_cast<std::size_t>(height));
    DrawingBands::runBeside(
        bands, height, [&] { ++besides; },
        [&](int, int top, int bottom) {
            for (int y = top; y <= bottom; ++y)
                ++rows[std::size_t(y)];
        });
    QCOMPARE(besides.load(), 1);
    for (int y = 0; y < height; ++y)
        QVERIFY2(rows[std::size_t(y)] == 1,
                 qPrintable(QStringLiteral("row %1 drawn %2 times").arg(y).arg(rows[std::size_t(y)].load())));
}

void TestMapctlBands::samePicturesAsOneThread_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("zoom"); // part of the width shown
    QTest::newRow("two threads, whole area") << 2 << QSize(1200, 1000) << 1.0;
    QTest::newRow("three threads, uneven bands") << 3 << QSize(1201, 997) << 1.0;
    QTest::newRow("four threads, zoomed in") << 4 << QSize(1200, 1000) << 0.15;
    QTest::newRow("seven threads, zoomed out") << 7 << QSize(900, 1400) << 3.0;
}

void TestMapctlBands::samePicturesAsOneThread()
{
    QFETCH(int, threads);
    QFETCH(QSize, size);
    QFETCH(double, zoom);
    DrawingBands::setThreads(threads);
    QVERIFY(DrawingBands::bandsFor(size) > 1);
    auto banded = makeMap(size);
    DrawingBands::setThreads(1);
    auto single = makeMap(size);
    const MapRectangle area{kLeft + kWidth * (1 - zoom) / 2, kTop - kHeight * (1 - zoom) / 2, kWidth * zoom,
                            kHeight * zoom};
    single->setExtent(area);
    single->redraw();
    DrawingBands::setThreads(threads);
    banded->setExtent(area);
    banded->redraw();
    QVERIFY(drawnPixels(single->picture()) > size.width() * size.height() / 10);
    const QString diff = difference(banded->picture(), single->picture());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// An overlay switched off and on again in the same view: the map keeps a
// picture of each layer and composes them.
void TestMapctlBands::overlaySwitchedSameAsOneThread()
{
    const QSize size(1200, 1000);
    DrawingBands::setThreads(1);
    auto single = makeMap(size);
    auto banded = makeMap(size);
    for (TMap *map : {single.get(), banded.get()}) {
        DrawingBands::setThreads(map == single.get() ? 1 : 2);
        map->redraw();
        for (int i = 0; i < 3; ++i) {
            MapLayer *rivers = map->Layers()->at(5);
            rivers->setVisible(!rivers->visible());
            map->redraw();
        }
    }
    QVERIFY(!single->Layers()->at(5)->visible());
    const QString diff = difference(banded->picture(), single->picture());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The map rendered onto a picture of the caller's, as for export.
void TestMapctlBands::renderedPictureSameAsOneThread()
{
    auto map = makeMap(QSize(600, 500));
    QImage one(1200, 1000, QImage::Format_ARGB32_Premultiplied);
    QImage all(one.size(), one.format());
    for (QImage *target : {&one, &all}) {
        DrawingBands::setThreads(target == &one ? 1 : 2);
        target->fill(Qt::black);
        QPainter p(target);
        map->renderTo(p, QRectF(0, 0, 1200, 1000), 2.0);
    }
    QVERIFY(drawnPixels(one) > 100000);
    const QString diff = difference(all, one);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestMapctlBands::keptFramesSameAsComposedOneByOne_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("layer"); // the one switched
    QTest::newRow("thick lines, one thread") << 1 << 5;
    QTest::newRow("thick lines, two threads") << 2 << 5;
    QTest::newRow("hatched polygons, two threads") << 2 << 10;
    QTest::newRow("labelled places on top, two threads") << 2 << 0;
    QTest::newRow("figure at the bottom, two threads") << 2 << 12;
}

// An overlay switched off and on again and again: the first frames of each
// state compose the layers' pictures one by one; later ones lay the kept
// pictures below and above the switched layer over each other, touching only
// the parts that hold anything. Both give the same picture, but for the
// rounding of a flattened picture; a part left out would differ by far more.
void TestMapctlBands::keptFramesSameAsComposedOneByOne()
{
    QFETCH(int, threads);
    QFETCH(int, layer);
    DrawingBands::setThreads(threads);
    auto map = makeMap(QSize(1200, 1000));
    map->redraw();
    MapLayer *switched = map->Layers()->at(layer);
    QImage byOne[2];
    for (int round = 0; round < 3; ++round) {
        for (const bool on : {false, true}) {
            switched->setVisible(on);
            map->redraw();
            const QImage frame = map->picture();
            if (round == 0) {
                byOne[on] = frame;
                continue;
            }
            // The layers above the switched one are flattened into one
            // picture first, which rounds a channel by a step or two here
            // and there.
            const QString diff = difference(frame, byOne[on], 3);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("round %1, %2: %3")
                                                    .arg(round)
                                                    .arg(on ? QStringLiteral("on") : QStringLiteral("off"))
                                                    .arg(diff)));
        }
    }
    QVERIFY(byOne[0] != byOne[1]);
}

void TestMapctlBands::switchFramesInOnePassSameAsInDrawingOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("layer"); // the one switched
    QTest::addColumn<int>("other"); // switched once between, or -1
    QTest::newRow("thick lines, one thread") << 1 << 5 << -1;
    QTest::newRow("thick lines, two threads") << 2 << 5 << -1;
    QTest::newRow("hatched polygons, two threads") << 2 << 10 << -1;
    QTest::newRow("labelled places on top, two threads") << 2 << 0 << -1;
    QTest::newRow("figure at the bottom, two threads") << 2 << 12 << -1;
    QTest::newRow("another layer below switched between") << 2 << 5 << 9;
    QTest::newRow("another layer above switched between") << 2 << 10 << 1;
}

// Without a handler of the layer signals a switch frame is made in one pass,
// and after the first such frame only in the switched layer's tiles; with a
// handler (which draws nothing here) it is composed in drawing order. Both
// give the same picture, pixel for pixel, through every switch, also when
// another layer changes between two switches.
void TestMapctlBands::switchFramesInOnePassSameAsInDrawingOrder()
{
    QFETCH(int, threads);
    QFETCH(int, layer);
    QFETCH(int, other);
    DrawingBands::setThreads(threads);
    auto onePass = makeMap(QSize(1200, 1000));
    auto inOrder = makeMap(QSize(1200, 1000));
    int raised = 0;
    QObject::connect(inOrder.get(), &TMap::OnAfterLayerDraw, inOrder.get(), [&raised] { ++raised; });
    QImage before;
    for (int step = 0; step < 9; ++step) {
        for (TMap *map : {onePass.get(), inOrder.get()}) {
            if (step > 0)
                map->Layers()->at(layer)->setVisible(!map->Layers()->at(layer)->visible());
            if (step == 5 && other >= 0)
                map->Layers()->at(other)->setVisible(false);
            map->redraw();
        }
        // Copies: a picture still shared with the map would make its next
        // frame be drawn into new memory.
        const QImage frame = onePass->picture().copy();
        const QString diff = difference(frame, inOrder->picture().copy());
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(diff)));
        if (step > 0)
            QVERIFY2(frame != before, qPrintable(QStringLiteral("step %1 shows no switch").arg(step)));
        before = frame;
    }
    QVERIFY(raised > 0);
}

// The same at the level of a single kept picture: semi-transparent,
// transparent and opaque pixels, in a few scattered tiles.
void TestMapctlBands::keptPictureLaidOverAsPainterDoes()
{
    std::mt19937 rng(99);
    QImage picture(1030, 777, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            p.setPen(QPen(QColor(int(rng() % 256), int(rng() % 256), int(rng() % 256), int(rng() % 256)),
                          1 + rng() % 5));
            p.drawLine(QPointF(rng() % 1030, rng() % 777), QPointF(rng() % 1030, rng() % 777));
        }
        p.fillRect(QRect(1000, 760, 30, 17), Qt::black); // the last, partial tiles
    }
    QImage frame(picture.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    QImage expected = frame.copy();
    {
        QPainter p(&expected);
        p.drawImage(QPointF(0, 0), picture);
    }
    for (int threads : {1, 2}) {
        DrawingBands::setThreads(threads);
        mapctl::PictureTiles tiles;
        tiles.scan(picture, picture.rect());
        QVERIFY(tiles.heldCount() > 0);
        QVERIFY(tiles.heldCount() < (1030 / 16 + 1) * (777 / 16 + 1));
        QImage laid(frame.size(), frame.format());
        mapctl::PictureTiles::copy(frame, laid);
        QCOMPARE(laid, frame);
        tiles.blendOnto(picture, laid);
        const QString diff = difference(laid, expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
}

void TestMapctlBands::scaledFrameSameAsPainter_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("wide");     // groups of eight by the processor's permutes
    QTest::addColumn<double>("ratio");  // of the painter (device pixels per logical one)
    QTest::addColumn<QPointF>("moved"); // the painter's translation, device pixels
    QTest::addColumn<double>("zoom");   // the picture's size in the area, relative
    QTest::addColumn<QPointF>("at");    // the picture's top left corner, part of the area
    QTest::addColumn<double>("clip");   // part of the area's width clipped to (its edge 0.7 into a device pixel), or 0
    QTest::addColumn<int>("into");      // the frame's format (a window's backing store)
    QTest::addColumn<bool>("seeThrough"); // the picture has transparent and half transparent pixels
    const int argb = int(QImage::Format_ARGB32_Premultiplied);
    const int rgb = int(QImage::Format_RGB32); // the backing store of some platforms
    QTest::newRow("one notch in") << 2 << true << 1.0 << QPointF() << 1.2 << QPointF(-0.08, -0.12) << 0.0 << argb << false;
    QTest::newRow("one notch in, run by run") << 2 << false << 1.0 << QPointF() << 1.2 << QPointF(-0.08, -0.12)
                                              << 0.0 << argb << false;
    QTest::newRow("one notch out") << 2 << true << 1.0 << QPointF() << 1 / 1.2 << QPointF(0.07, 0.1) << 0.0 << argb << false;
    QTest::newRow("one notch out, run by run") << 1 << false << 1.0 << QPointF() << 1 / 1.2 << QPointF(0.07, 0.1)
                                               << 0.0 << argb << false;
    QTest::newRow("far in") << 2 << true << 1.0 << QPointF() << 6.3 << QPointF(-2.1, -3.3) << 0.0 << argb << false;
    QTest::newRow("far out") << 2 << true << 1.0 << QPointF() << 0.23 << QPointF(0.31, 0.4) << 0.0 << argb << false;
    QTest::newRow("far out, run by run") << 2 << false << 1.0 << QPointF() << 0.23 << QPointF(0.31, 0.4) << 0.0 << argb << false;
    QTest::newRow("ratio 2, divider between pixels") << 2 << true << 2.0 << QPointF() << 1.44 << QPointF(-0.2, -0.1)
                                                     << 0.43719 << argb << false;
    QTest::newRow("ratio 1.5, moved, clipped") << 3 << true << 1.5 << QPointF(7, 3) << 0.69 << QPointF(0.13, 0.05)
                                               << 0.57142 << argb << false;
    QTest::newRow("ratio 1.25, run by run, clipped") << 2 << false << 1.25 << QPointF(1, 0) << 1.728
                                                     << QPointF(-0.3, -0.25) << 0.33386 << argb << false;
    QTest::newRow("unscaled, moved") << 2 << true << 1.0 << QPointF(5, 9) << 1.0 << QPointF(0.01, 0.02) << 0.0 << argb << false;
    QTest::newRow("into RGB32, one notch in") << 2 << true << 1.0 << QPointF() << 1.2 << QPointF(-0.08, -0.12) << 0.0
                                              << rgb << false;
    QTest::newRow("into RGB32, see-through, run by run")
        << 2 << false << 1.0 << QPointF() << 1 / 1.2 << QPointF(0.07, 0.1) << 0.0 << rgb << true;
    QTest::newRow("into RGB32, ratio 2, clipped") << 3 << true << 2.0 << QPointF(3, 1) << 1.44 << QPointF(-0.2, -0.1)
                                                  << 0.43719 << rgb << false;
    QTest::newRow("see-through, far out") << 2 << true << 1.0 << QPointF() << 0.23 << QPointF(0.31, 0.4) << 0.0
                                          << argb << true;
}

// A kept picture scaled without smoothing into the frame, gathered row by
// row, against the painter's own drawing: the same pixels, also where rows
// are wider than the painter's fetches (2048 pixels) and along a clip edge
// that falls between device pixels.
void TestMapctlBands::scaledFrameSameAsPainter()
{
    QFETCH(int, threads);
    QFETCH(bool, wide);
    QFETCH(double, ratio);
    QFETCH(QPointF, moved);
    QFETCH(double, zoom);
    QFETCH(QPointF, at);
    QFETCH(double, clip);
    QFETCH(int, into);
    QFETCH(bool, seeThrough);
    DrawingBands::setThreads(threads);
    mapctl::ScaledFrame::setWideGather(wide);
    // An odd width: rows of the frame start on 32 bytes only every other time.
    const QSize device(2601, 700);
    QImage picture(2500, 640, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 rng(17);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = 0xff000000u | (rng() & 0xffffffu);
        for (int x = 0; seeThrough && x < picture.width(); x += 3)
            row[x] = qPremultiply(qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), rng() % 3 == 0 ? 0 : int(rng() % 256)));
    }
    const QSizeF area((device.width() - moved.x()) / ratio, (device.height() - moved.y()) / ratio);
    const QRectF where(area.width() * at.x(), area.height() * at.y(), area.width() * zoom, area.height() * zoom);
    const QRectF visible = where & QRectF(QPointF(0, 0), area);
    QVERIFY(!visible.isEmpty());
    const double sx = picture.width() / where.width(), sy = picture.height() / where.height();
    const QRectF source((visible.left() - where.left()) * sx, (visible.top() - where.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    QImage expected(device, QImage::Format(into));
    expected.fill(qRgb(20, 40, 60));
    const QImage before = expected.copy();
    QImage gathered = expected.copy();
    for (QImage *frame : {&expected, &gathered}) {
        QPainter p(frame);
        p.translate(moved);
        p.scale(ratio, ratio);
        if (clip > 0)
            p.setClipRect(QRectF(0, 0, area.width() * clip, area.height()));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (frame == &expected)
            p.drawImage(visible, picture, source);
        else
            QVERIFY(mapctl::ScaledFrame::paint(p, picture, visible, source));
    }
    mapctl::ScaledFrame::setWideGather(true);
    QVERIFY(gathered != before);
    const QString diff = difference(gathered, expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestMapctlBands::wheelPreviewSameAsOneThread_data()
{
    QTest::addColumn<bool>("comparing");
    QTest::addColumn<int>("notches");
    QTest::newRow("zoomed in") << false << 1;
    QTest::newRow("zoomed out") << false << -2;
    QTest::newRow("comparison, divider between pixels") << true << 1;
}

// While the wheel turns, the widget shows the kept picture scaled; drawn in
// bands, it shows the same pixels.
void TestMapctlBands::wheelPreviewSameAsOneThread()
{
    QFETCH(bool, comparing);
    QFETCH(int, notches);
    // The map inside a window, not at its corner.
    QWidget window;
    window.resize(1230, 1020);
    auto owned = makeMap(QSize(1200, 1000));
    TMap *map = owned.get();
    map->setParent(&window);
    map->move(17, 9);
    map->setWheelZoom(true);
    if (comparing) {
        map->compareWith(path("luftbild.tif"), QStringLiteral("Luftbild"));
        map->setDivider(0.3719);
    }
    map->redraw();
    const QPointF at(431, 587);
    QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &wheel);
    QImage shown[2];
    for (int threads : {1, 2}) {
        DrawingBands::setThreads(threads);
        shown[threads - 1] = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
        shown[threads - 1].fill(Qt::black);
        window.render(&shown[threads - 1]);
    }
    // Nothing outside the map's place in the window.
    QCOMPARE(shown[1].pixel(10, 500), shown[0].pixel(10, 500));
    QVERIFY(shown[1].pixel(10, 500) != qRgb(255, 255, 255));
    map->finishZoom();
    QVERIFY(drawnPixels(shown[0]) > 100000);
    const QString diff = difference(shown[1], shown[0]);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// While the map is dragged, the widget shows the kept picture moved.
void TestMapctlBands::panFrameSameAsOneThread()
{
    auto map = makeMap(QSize(1200, 1000));
    map->redraw();
    QImage shown[2];
    auto mouse = [&](QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, map->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(map.get(), &e);
    };
    connect(map.get(), &TMap::MouseDown, this, [&](int, int, int, int) {
        QTimer::singleShot(0, map.get(), [&] {
            mouse(QEvent::MouseMove, QPointF(463, 371), Qt::NoButton, Qt::LeftButton);
            for (int threads : {1, 2}) {
                DrawingBands::setThreads(threads);
                shown[threads - 1] = QImage(map->size(), QImage::Format_ARGB32_Premultiplied);
                shown[threads - 1].fill(Qt::black);
                map->render(&shown[threads - 1]);
            }
            mouse(QEvent::MouseButtonRelease, QPointF(463, 371), Qt::LeftButton, Qt::NoButton);
        });
        map->dragPan();
    });
    mouse(QEvent::MouseButtonPress, QPointF(600, 500), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(drawnPixels(shown[0]) > 100000);
    // White where the moved picture does not reach.
    QCOMPARE(shown[0].pixel(1190, 990), qRgb(255, 255, 255));
    const QString diff = difference(shown[1], shown[0]);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestMapctlBands)
#include "test_mapctl_bands.moc"
