// Frames of a new view drawn off the user-interface thread: the same pixels
// as a frame drawn at once, only the newest view's frame shown, the layer
// signals still raised, and nothing drawn in the background that a change
// within the view can make at once.

#include "BackgroundFrame.h"
#include "DrawingBands.h"
#include "ImageLayer.h"
#include "LayerState.h"
#include "MapView.h"
#include "MapFixtures.h"
#include "ShapeLayer.h"
#include "TMap.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

using namespace fixtures;
using mapctl::DrawingBands;

namespace {

// The data's area, in map units.
constexpr double kLeft = 5000.0, kTop = 8000.0, kSide = 2000.0;
// Past this width the places are hidden by the handler of `placesWhenNear`.
constexpr double kPlacesBelowWidth = 1200.0;

// A closed ring: a square turned by `turn` about `centre`.
std::vector<QPointF> square(QPointF centre, double half, double turn)
{
    std::vector<QPointF> ring;
    for (int k = 0; k <= 4; ++k) {
        const double a = turn + (k % 4) * M_PI / 2.0;
        ring.push_back(centre + QPointF(std::cos(a), std::sin(a)) * half);
    }
    return ring;
}

// Rows and columns at which `a` and `b` differ, or empty.
QString difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 count = 0;
    QPoint first(-1, -1);
    for (int r = 0; r < x.height(); ++r) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            if (p[c] != q[c] && count++ == 0)
                first = QPoint(c, r);
    }
    if (count == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at %2,%3").arg(count).arg(first.x()).arg(first.y());
}

} // namespace

class TestMapctlBackground : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void newViewSameAsDrawnAtOnce_data();
    void newViewSameAsDrawnAtOnce();
    void newerViewDropsTheFrameBeingDrawn();
    void handlerChangingALayerDrawsTheFrameInFull();
    void changesWithinAViewDrawnAtOnce_data();
    void changesWithinAViewDrawnAtOnce();
    void mapGoneWhileItsFrameIsDrawn();
    void cancelledPictureStopsAtTheNextBand();
    void labelsDrawnOnTwoThreadsAtOnce();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The map with its layers, `size` logical pixels, showing the whole
    // area; drawn in the background when `background`.
    std::unique_ptr<TMap> makeMap(const QSize &size, bool background) const;
    // A map like `map`, showing its extent, drawn at once.
    QImage drawnAtOnce(const TMap &map) const;
    QTemporaryDir m_dir;
};

void TestMapctlBackground::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Raster figure;
    figure.width = 160;
    figure.height = 160;
    figure.palette = {qRgb(0, 0, 0), qRgb(210, 230, 170), qRgb(130, 190, 100), qRgb(235, 180, 110)};
    figure.nodata = 0;
    figure.pixels.resize(std::size_t(figure.width * figure.height));
    for (int y = 0; y < figure.height; ++y)
        for (int x = 0; x < figure.width; ++x)
            figure.pixels[std::size_t(y * figure.width + x)] = uchar(x < 6 ? 0 : 1 + (x / 9 + y / 13) % 3);
    figure.georeferenced = true;
    const double gt[6] = {kLeft, kSide / figure.width, 0, kTop, 0, -kSide / figure.height};
    std::copy(gt, gt + 6, figure.geoTransform);
    QVERIFY(writeRaster(path("abb7.tif"), figure));

    std::vector<Feature> fields, roads, places;
    for (int i = 0; i < 36; ++i) {
        const QPointF centre(kLeft + 150 + (i % 6) * 320, kTop - 150 - (i / 6) * 320);
        fields.push_back({{}, {square(centre, 110, i * 0.2)}, {QStringLiteral("Flur %1").arg(i)}});
        places.push_back({{}, {{centre + QPointF(60, 40)}}, {QStringLiteral("Hof Brenning %1").arg(i)}});
    }
    for (int i = 0; i < 9; ++i) {
        std::vector<QPointF> road;
        for (int k = 0; k <= 40; ++k)
            road.push_back(QPointF(kLeft + k * 50.0, kTop - 100 - i * 220 - 90 * std::sin(k * 0.4 + i)));
        roads.push_back({{}, {road}, {}});
    }
    QVERIFY(writeShapefile(path("flure"), Geometry::Polygon, {"NAME"}, fields));
    QVERIFY(writeShapefile(path("wege"), Geometry::Line, {}, roads));
    QVERIFY(writeShapefile(path("hoefe"), Geometry::Point, {"NAME"}, places));
}

void TestMapctlBackground::cleanup()
{
    DrawingBands::setThreads(0);
}

std::unique_ptr<TMap> TestMapctlBackground::makeMap(const QSize &size, bool background) const
{
    auto map = std::make_unique<TMap>();
    map->resize(size);
    auto *figure = new ImageLayer;
    figure->setFile(path("abb7.tif"));
    map->Layers()->add(figure);
    auto addShape = [&](const char *file, int colour, int symbolSize, int style, const char *label) {
        auto *layer = new ShapeLayer;
        layer->setFile(path(QString::fromLatin1(file)));
        layer->symbol().color = colour;
        layer->symbol().size = symbolSize;
        layer->symbol().style = style;
        if (label)
            layer->setLabelField(QString::fromLatin1(label));
        map->Layers()->add(layer);
    };
    addShape("flure", 0x3070c0, 2, 2, "NAME"); // hatched, labelled
    addShape("wege", 0x202080, 3, 0, nullptr);  // thick lines
    addShape("hoefe", 0xc03030, 4, 0, "NAME");  // circles, labelled
    map->setExtent(MapRectangle{kLeft, kTop, kSide, kSide});
    map->setDrawInBackground(background);
    return map;
}

QImage TestMapctlBackground::drawnAtOnce(const TMap &map) const
{
    auto same = makeMap(map.size(), false);
    for (int i = 0; i < map.Layers()->Count(); ++i)
        same->Layers()->at(i)->setVisible(map.Layers()->at(i)->visible());
    same->setExtent(map.Extent());
    same->redraw();
    return same->picture();
}

void TestMapctlBackground::newViewSameAsDrawnAtOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("threads");
    QTest::newRow("wheel zoom in") << "wheel in" << 0;
    QTest::newRow("wheel zoom out") << "wheel out" << 0;
    QTest::newRow("dragged") << "drag" << 0;
    QTest::newRow("dragged, one thread") << "drag" << 1;
    QTest::newRow("new extent") << "extent" << 0;
    QTest::newRow("resized") << "resize" << 0;
}

// After a pan, a wheel zoom, a new extent or size, the map shows its last
// frame until the new one, drawn in the background, comes; that one holds
// the pixels a frame drawn at once holds.
void TestMapctlBackground::newViewSameAsDrawnAtOnce()
{
    QFETCH(QString, action);
    QFETCH(int, threads);
    DrawingBands::setThreads(threads);
    auto map = makeMap(QSize(900, 700), true);
    map->setWheelZoom(true);
    map->show();
    QVERIFY(QTest::qWaitForWindowExposed(map.get()));
    map->redraw();
    const QImage before = map->picture();
    const MapRectangle extentBefore = map->Extent();
    QSignalSpy drawn(map.get(), &TMap::OnAfterLayerDraw);

    const auto mouse = [&](QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, map->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(map.get(), &e);
    };
    if (action.startsWith(QLatin1String("wheel"))) {
        const QPointF at(331, 287);
        const int notches = action == QLatin1String("wheel in") ? 2 : -1;
        QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map.get(), &wheel);
        QVERIFY(wheel.isAccepted());
        map->finishZoom();
    } else if (action == QLatin1String("drag")) {
        connect(map.get(), &TMap::MouseDown, map.get(), [&](int, int, int, int) {
            QTimer::singleShot(0, map.get(), [&] {
                mouse(QEvent::MouseMove, QPointF(363, 471), Qt::NoButton, Qt::LeftButton);
                mouse(QEvent::MouseButtonRelease, QPointF(363, 471), Qt::LeftButton, Qt::NoButton);
            });
            map->dragPan();
        });
        mouse(QEvent::MouseButtonPress, QPointF(450, 350), Qt::LeftButton, Qt::LeftButton);
    } else if (action == QLatin1String("extent")) {
        map->setExtent(MapRectangle{kLeft + 300, kTop - 200, 900, 700});
    } else {
        map->resize(1000, 640);
    }
    QVERIFY(!(map->Extent() == extentBefore) || action == QLatin1String("resize"));
    // The paint asks for the frame and shows the last one meanwhile.
    map->repaint();
    QVERIFY(map->drawingInBackground());
    QCOMPARE(map->picture(), before);
    QCOMPARE(drawn.count(), 0);

    QTRY_VERIFY(!map->drawingInBackground());
    const QImage shown = map->picture();
    QVERIFY(shown != before);
    // The layer signals were raised for the frame, once per layer.
    QCOMPARE(drawn.count(), map->Layers()->Count());
    const QString diff = difference(shown, drawnAtOnce(*map));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Views asked for one after another while a frame is drawn: only the last
// one's frame is shown, and the layer signals are raised for it alone.
void TestMapctlBackground::newerViewDropsTheFrameBeingDrawn()
{
    auto map = makeMap(QSize(1400, 1100), true);
    map->show();
    QVERIFY(QTest::qWaitForWindowExposed(map.get()));
    map->redraw();
    QSignalSpy drawn(map.get(), &TMap::OnAfterLayerDraw);
    for (int step = 1; step <= 4; ++step) {
        map->setExtent(MapRectangle{kLeft + step * 90.0, kTop - step * 70.0, kSide - step * 150.0, kSide});
        map->repaint();
        QVERIFY(map->drawingInBackground());
    }
    QTRY_VERIFY(!map->drawingInBackground());
    // Frames the queue still held for the earlier views came to nothing.
    QTest::qWait(50);
    QCOMPARE(drawn.count(), map->Layers()->Count());
    const QString diff = difference(map->picture(), drawnAtOnce(*map));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// A handler of the layer signals that shows a layer at some scales only
// (the places, when near): the frame drawn in the background without them
// is drawn in full once the handler has shown them.
void TestMapctlBackground::handlerChangingALayerDrawsTheFrameInFull()
{
    auto map = makeMap(QSize(800, 600), true);
    TMap *raw = map.get();
    MapLayer *places = map->Layers()->at(0);
    const auto placesWhenNear = [raw, places](QObject *, qint16 index, qintptr) {
        if (index != 0)
            return;
        places->setVisible(false);
        places->setVisible(raw->Extent().width < kPlacesBelowWidth);
    };
    connect(raw, &TMap::OnBeforeLayerDraw, raw, placesWhenNear);
    map->show();
    QVERIFY(QTest::qWaitForWindowExposed(raw));
    map->redraw();
    QVERIFY(!places->visible());

    map->setExtent(MapRectangle{kLeft + 400, kTop - 300, 800, 600});
    map->repaint();
    QVERIFY(map->drawingInBackground());
    QTRY_VERIFY(!map->drawingInBackground());
    QVERIFY(places->visible());
    const QString near = difference(map->picture(), drawnAtOnce(*map));
    QVERIFY2(near.isEmpty(), qPrintable(near));

    // Back out: hidden again, the frame without them.
    map->setExtent(MapRectangle{kLeft, kTop, kSide, kSide});
    map->repaint();
    QTRY_VERIFY(!map->drawingInBackground());
    QVERIFY(!places->visible());
    const QString far = difference(map->picture(), drawnAtOnce(*map));
    QVERIFY2(far.isEmpty(), qPrintable(far));
}

void TestMapctlBackground::changesWithinAViewDrawnAtOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a layer switched off") << "switch";
    QTest::newRow("a new view under a comparison") << "comparison";
}

// Kept pictures make a change within a view in a fraction of a frame, and
// a comparison draws two frames: both are drawn at the paint.
void TestMapctlBackground::changesWithinAViewDrawnAtOnce()
{
    QFETCH(QString, change);
    auto map = makeMap(QSize(800, 600), true);
    map->show();
    QVERIFY(QTest::qWaitForWindowExposed(map.get()));
    map->redraw();
    const QImage before = map->picture();
    if (change == QLatin1String("switch")) {
        map->Layers()->at(1)->setVisible(false);
    } else {
        map->compareWith(path("abb7.tif"), QStringLiteral("Abbildung 7"));
        map->setExtent(MapRectangle{kLeft + 400, kTop - 300, 800, 600});
    }
    map->repaint();
    QVERIFY(!map->drawingInBackground());
    QVERIFY(map->picture() != before);
}

// A map closed while its frame is drawn: the drawing is dropped, nothing
// reaches the map that is gone.
void TestMapctlBackground::mapGoneWhileItsFrameIsDrawn()
{
    for (int waitMs : {0, 1, 5}) {
        auto map = makeMap(QSize(1600, 1200), true);
        map->show();
        QVERIFY(QTest::qWaitForWindowExposed(map.get()));
        map->redraw();
        map->setExtent(MapRectangle{kLeft + 100, kTop - 100, 1500, 1500});
        map->repaint();
        QVERIFY(map->drawingInBackground());
        QThread::msleep(ulong(waitMs));
        map.reset();
        QTest::qWait(20);
    }
}

// A picture drawn in bands under a cancel flag: once the flag is set, the
// bands not begun are left out.
void TestMapctlBackground::cancelledPictureStopsAtTheNextBand()
{
    DrawingBands::setThreads(1);
    std::atomic<bool> cancelled{false};
    std::vector<int> drawnBands;
    {
        const DrawingBands::Cancellable scope(cancelled);
        DrawingBands::run(6, 600, [&](int band, int, int) {
            drawnBands.push_back(band);
            if (band == 1)
                cancelled = true;
        });
    }
    QCOMPARE(drawnBands, (std::vector<int>{0, 1}));
    // Out of the scope the flag no longer counts.
    drawnBands.clear();
    DrawingBands::run(6, 600, [&](int band, int, int) { drawnBands.push_back(band); });
    QCOMPARE(int(drawnBands.size()), 6);
    // On two threads, a flag set before the start draws nothing.
    DrawingBands::setThreads(2);
    std::atomic<int> count{0};
    {
        const DrawingBands::Cancellable scope(cancelled);
        DrawingBands::run(6, 600, [&](int, int, int) { ++count; });
    }
    QCOMPARE(count.load(), 0);
}

// A frame drawn in the background while another map draws on the
// user-interface thread: both place labels at the same time, each with the
// label pictures and widths of its own thread, and each gets the labels it
// gets alone.
void TestMapctlBackground::labelsDrawnOnTwoThreadsAtOnce()
{
    std::vector<Feature> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back({{}, {{QPointF(kLeft + (i % 60) * 33.0, kTop - (i / 60) * 40.0)}},
                         {QStringLiteral("Weiler Osterfenn %1").arg(i)}});
    QVERIFY(writeShapefile(path("weiler"), Geometry::Point, {"NAME"}, names));
    TMap map;
    auto *layer = new ShapeLayer;
    layer->setFile(path("weiler"));
    layer->setLabelField(QStringLiteral("NAME"));
    map.Layers()->add(layer);
    const mapctl::LayerState state = layer->state().drawingCopy();
    QVERIFY(state.vector);

    // Twelve views of the layer, as a frame drawn in the background draws
    // them; the other thread's views lie elsewhere (other labels).
    const auto drawMany = [&state](int first) {
        std::vector<QImage> pictures;
        for (int k = first; k < first + 12; ++k) {
            mapctl::MapView view;
            view.pixels = QSize(700, 500);
            view.extent = MapRectangle{kLeft + (k % 7) * 137.0, kTop - k * 53.0, kSide / (1 + k % 3), 0.0};
            view.extent.height = view.extent.width * 500 / 700;
            view.scale = view.extent.width / 700;
            view.labelFont.setPixelSize(11);
            QImage picture;
            if (!mapctl::BackgroundFrame::draw({&state}, view, MapRectangle{}, picture, nullptr))
                return std::vector<QImage>{};
            pictures.push_back(picture);
        }
        return pictures;
    };
    // At the same time on two threads, then alone.
    std::vector<QImage> bothHere, bothThere;
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int round = 0; round < 6; ++round) {
            std::vector<QImage> pictures = drawMany(12);
            if (round == 0)
                bothThere = std::move(pictures);
        }
        done = true;
    });
    while (!done) {
        std::vector<QImage> pictures = drawMany(0);
        if (bothHere.empty())
            bothHere = std::move(pictures);
    }
    other.join();
    const std::vector<QImage> aloneHere = drawMany(0), aloneThere = drawMany(12);
    QCOMPARE(int(aloneHere.size()), 12);
    QCOMPARE(int(bothHere.size()), 12);
    QCOMPARE(int(bothThere.size()), 12);
    for (std::size_t k = 0; k < aloneHere.size(); ++k) {
        QVERIFY2(difference(bothHere[k], aloneHere[k]).isEmpty(), qPrintable(difference(bothHere[k], aloneHere[k])));
        QVERIFY2(difference(bothThere[k], aloneThere[k]).isEmpty(), qPrintable(difference(bothThere[k], aloneThere[k])));
    }
}

QTEST_MAIN(TestMapctlBackground)
#include "test_mapctl_background.moc"
