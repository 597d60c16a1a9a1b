// The map on a screen of device pixel ratio 2: the back buffer has the
// device's pixels, symbol sizes and label fonts are logical pixels, images
// stay crisp; and the map drawn onto other painters (pictures of any
// resolution, SVG) through renderTo.

#include "ImageLayer.h"
#include "MapFixtures.h"
#include "ShapeLayer.h"
#include "TMap.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace fixtures;

namespace {

constexpr int kRed = 0x0000ff; // Windows colour value

// How many pixels wide a red line on white is in column `x` between rows
// `y0` and `y1`: each pixel counts by how much red covers it.
double lineWidthInColumn(const QImage &img, int x, int y0, int y1)
{
    double sum = 0.0;
    for (int y = y0; y <= y1; ++y)
        sum += (255 - qGreen(img.pixel(x, y))) / 255.0;
    return sum;
}

// The bounding box of the dark pixels (text) of a picture above row `below`.
QRect darkBox(const QImage &img, int below)
{
    QRect box;
    for (int y = 0; y < below; ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

QImage rendered(TMap &map, QSize pixels, qreal ratio)
{
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    map.renderTo(p, QRectF(QPointF(0, 0), QSizeF(pixels)), ratio);
    return img;
}

} // namespace

class TestMapctlHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void backBufferAtDeviceResolution();
    void lineWidthInLogicalPixels_data();
    void lineWidthInLogicalPixels();
    void labelAtTwiceThePixelSize();
    void classifiedImageStaysCrisp();
    void svgKeepsVectors();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void addLine(TMap &map, int size);
    QTemporaryDir m_dir;
};

void TestMapctlHiDpi::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Feature f;
    f.parts = {{QPointF(0, 50), QPointF(100, 50)}};
    QVERIFY(writeShapefile(path("strasse"), Geometry::Line, {}, {f}));
    Feature place;
    place.parts = {{QPointF(100, 40)}};
    place.values = {QStringLiteral("Hollerbrunn")};
    QVERIFY(writeShapefile(path("ort"), Geometry::Point, {"NAME"}, {place}));
}

void TestMapctlHiDpi::addLine(TMap &map, int size)
{
    auto *layer = new ShapeLayer;
    layer->setFile(path("strasse"));
    layer->symbol().color = kRed;
    layer->symbol().size = size;
    map.Layers()->add(layer);
}

void TestMapctlHiDpi::backBufferAtDeviceResolution()
{
    TMap map;
    map.resize(100, 100);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    QCOMPARE(map.devicePixelRatioF(), 2.0);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    addLine(map, 1);
    map.redraw();
    const QImage back = map.picture();
    QCOMPARE(back.size(), QSize(200, 200));
    QCOMPARE(back.devicePixelRatio(), 2.0);
    // A size-1 line is two device pixels wide, at the right place.
    QVERIFY2(qAbs(lineWidthInColumn(back, 100, 80, 120) - 2.0) < 0.25,
             qPrintable(QString::number(lineWidthInColumn(back, 100, 80, 120))));
    QCOMPARE(back.pixel(100, 60) | 0xff000000u, qRgb(255, 255, 255));
    // What the widget shows is that picture.
    const QImage shown = map.grab().toImage();
    QCOMPARE(shown.size(), QSize(200, 200));
    QVERIFY(qAbs(lineWidthInColumn(shown, 100, 80, 120) - 2.0) < 0.25);
}

void TestMapctlHiDpi::lineWidthInLogicalPixels_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<double>("deviceWidth");
    QTest::newRow("size 1, ratio 1") << 1 << qreal(1.0) << 1.0;
    QTest::newRow("size 1, ratio 2") << 1 << qreal(2.0) << 2.0;
    QTest::newRow("size 3, ratio 2") << 3 << qreal(2.0) << 6.0;
    QTest::newRow("size 2, ratio 1.5") << 2 << qreal(1.5) << 3.0;
    QTest::newRow("size 1, ratio 4") << 1 << qreal(4.0) << 4.0;
}

void TestMapctlHiDpi::lineWidthInLogicalPixels()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    QFETCH(double, deviceWidth);
    TMap map;
    map.resize(100, 100);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    addLine(map, size);
    const int side = int(100 * ratio);
    const QImage img = rendered(map, QSize(side, side), ratio);
    const double measured = lineWidthInColumn(img, side / 2, 0, side - 1);
    QVERIFY2(qAbs(measured - deviceWidth) < 0.3, qPrintable(QString::number(measured)));
}

void TestMapctlHiDpi::labelAtTwiceThePixelSize()
{
    TMap map;
    map.resize(200, 100);
    map.setExtent(MapRectangle{0, 100, 200, 100});
    auto *layer = new ShapeLayer;
    layer->setFile(path("ort"));
    layer->symbol().color = 0xd0ffff;
    layer->symbol().size = 3;
    layer->setLabelField("NAME");
    map.Layers()->add(layer);

    // Ratio 1 through renderTo; ratio 2 as the widget draws itself.
    // The point's marker (its dark rim) lies below row 56 (logical).
    const QRect one = darkBox(rendered(map, QSize(200, 100), 1.0), 56);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    map.redraw();
    const QImage back = map.picture();
    QCOMPARE(back.size(), QSize(400, 200));
    const QRect two = darkBox(back, 112);
    QVERIFY(one.height() > 5);
    const QString sizes = QStringLiteral("%1x%2 at ratio 1, %3x%4 at ratio 2")
                              .arg(one.width()).arg(one.height()).arg(two.width()).arg(two.height());
    QVERIFY2(qAbs(two.height() - 2 * one.height()) <= 3, qPrintable(sizes));
    QVERIFY2(qAbs(two.width() - 2 * one.width()) <= 0.12 * 2 * one.width(), qPrintable(sizes));
    // Still centred above its point (x 100 logical, y 60 from the top).
    QVERIFY2(qAbs(two.center().x() - 200) <= 4, qPrintable(sizes));
    QVERIFY(two.bottom() < 112 && two.bottom() > 80);
    // The same through renderTo at ratio 2.
    const QRect viaRender = darkBox(rendered(map, QSize(400, 200), 2.0), 112);
    QVERIFY2(qAbs(viaRender.height() - two.height()) <= 1, qPrintable(sizes));
}

void TestMapctlHiDpi::classifiedImageStaysCrisp()
{
    // 4 x 1 pixels, alternating red and blue, each 25 map units wide.
    Raster r;
    r.width = 4;
    r.height = 1;
    r.palette = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    r.pixels = {1, 2, 1, 2};
    r.georeferenced = true;
    const double gt[6] = {0, 25, 0, 100, 0, -100};
    std::copy(gt, gt + 6, r.geoTransform);
    QVERIFY(writeRaster(path("streifen.tif"), r));
    TMap map;
    map.resize(100, 100);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    auto *image = new ImageLayer;
    image->setFile(path("streifen.tif"));
    map.Layers()->add(image);
    for (qreal ratio : {1.0, 2.0, 3.0}) {
        const int side = int(100 * ratio);
        const QImage img = rendered(map, QSize(side, side), ratio);
        // Every pixel is one of the two classes, never a blend.
        for (int x = 0; x < side; ++x) {
            const QRgb c = img.pixel(x, side / 2) | 0xff000000u;
            QVERIFY2(c == qRgb(255, 0, 0) || c == qRgb(0, 0, 255),
                     qPrintable(QStringLiteral("ratio %1, x %2: %3").arg(ratio).arg(x).arg(c, 0, 16)));
        }
        QCOMPARE(img.pixel(int(24 * ratio), side / 2) | 0xff000000u, qRgb(255, 0, 0));
        QCOMPARE(img.pixel(int(26 * ratio), side / 2) | 0xff000000u, qRgb(0, 0, 255));
    }
}

void TestMapctlHiDpi::svgKeepsVectors()
{
    TMap map;
    map.resize(200, 100);
    map.setExtent(MapRectangle{0, 100, 200, 100});
    addLine(map, 2);
    auto *places = new ShapeLayer;
    places->setFile(path("ort"));
    places->setLabelField("NAME");
    map.Layers()->add(places);
    int before = 0, after = 0;
    connect(&map, &TMap::OnBeforeLayerDraw, this, [&]() { ++before; });
    connect(&map, &TMap::OnAfterLayerDraw, this, [&]() { ++after; });

    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(400, 200));
    generator.setViewBox(QRect(0, 0, 400, 200));
    {
        QPainter p(&generator);
        map.renderTo(p, QRectF(0, 0, 400, 200), 2.0);
    }
    QCOMPARE(before, 2);
    QCOMPARE(after, 2);
    const QByteArray text = svg.data();
    // The line and the label's outline are paths, not an embedded picture.
    QVERIFY(!text.contains("<image"));
    QVERIFY(text.contains("<polyline") || text.contains("<path"));
    QVERIFY(text.count("<path") >= 1);
    // The line keeps its colour and its width at ratio 2 (2 logical = 4).
    QVERIFY(text.contains("stroke=\"#ff0000\""));
    QVERIFY(text.contains("stroke-width=\"4\""));
}

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestMapctlHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mapctl_hidpi.moc"
