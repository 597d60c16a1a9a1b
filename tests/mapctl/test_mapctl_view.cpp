// The map's extent rules, pixel and map coordinates, and the mouse: events,
// rubber band and panning in their local event loops.

#include "MapFixtures.h"
#include "ShapeLayer.h"
#include "LayerRenderer.h"
#include "TMap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

using namespace fixtures;

namespace {

// Drives TMap widgets with synthetic events: a test gives the map a known pixel size and extent,
// then compares what Extent, the pixel conversions, the signals or the drawn picture report. Map y
// grows upward, so top is the larger value and bottom is top minus height. sendEvent delivers
// synchronously, so a MouseDown handler that calls dragRectangle or dragPan blocks in that
// method's own event loop until the drag ends. The drag tests therefore queue their moves and
// release with a zero timer before they enter the loop.
void sendMouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Contains `inner` (within rounding).
bool covers(const MapRectangle &outer, const MapRectangle &inner)
{
    // The tolerance grows with the larger side of the inner area and never drops below 1e-6: a
    // side of 37500 allows 0.0375 map units of rounding.
    const double eps = 1e-6 * std::max(1.0, std::max(inner.width, inner.height));
    // Top is tested with >= and bottom with <=, the reverse of screen coordinates, because map y
    // grows upward.
    return outer.left <= inner.left + eps && outer.top >= inner.top - eps
        && outer.right() >= inner.right() - eps && outer.bottom() <= inner.bottom() + eps;
}

// isfinite rejects both NaN and infinity. Zero sizes fail as well, since a view without width or
// height has no usable scale.
bool saneExtent(const MapRectangle &r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.width)
        && std::isfinite(r.height) && r.width > 0 && r.height > 0;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. Tests build their own TMap, so no extent or signal connection carries over
// from one to the next.
class TestMapctlView : public QObject
{
    Q_OBJECT

private slots:
    void extentSetAndRead_data();
    void extentSetAndRead();
    void extentIsFreshValue();
    void extentKeptOnResize();
    void oddExtents_data();
    void oddExtents();
    void defaultExtentShowsLayers();
    void pixelToMapPointAndCentreOnAgree_data();
    void pixelToMapPointAndCentreOnAgree();
    void mouseEventsCarryButtonAndShift_data();
    void mouseEventsCarryButtonAndShift();
    void dragRectangleReturnsBand();
    void clickWithoutDragKeepsMapSound();
    void escapeCancelsRubberBand();
    void dragWithoutHeldButtonReturnsAtOnce();
    void dragPanMovesExtentAndDrawsOnce();
    void wheelShowsKeptPictureAndSettlesOnce();
    void wheelOffByDefault();
};

// widthFits is true where the area is at least as wide in proportion as the widget. A 400 x 200
// widget has the ratio 2 and a 300 x 300 area the ratio 1, so there the height decides and the
// width has to grow to 600.
void TestMapctlView::extentSetAndRead_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<MapRectangle>("set");
    QTest::addColumn<bool>("widthFits"); // the width is kept, the height grows

    QTest::newRow("wide map, square area") << QSize(400, 200) << MapRectangle{1000, 5000, 300, 300} << false;
    QTest::newRow("tall map, square area") << QSize(200, 400) << MapRectangle{1000, 5000, 300, 300} << true;
    QTest::newRow("square map, wide area") << QSize(300, 300) << MapRectangle{-50, 20, 800, 100} << true;
    QTest::newRow("square map, tall area") << QSize(300, 300) << MapRectangle{-50, 20, 100, 800} << false;
    QTest::newRow("wide map, wider area") << QSize(400, 200) << MapRectangle{0, 0, 1000, 100} << true;
    // Both ratios are 1 here, so width and height fit together and either value of widthFits would
    // hold.
    QTest::newRow("square map, square area")
        << QSize(416, 416) << MapRectangle{350000, 5600000, 37500, 37500} << true;
}

// Setting an extent asks for an area to be visible; reading it gives the area really shown. For
// the first row, 300 x 300 at left 1000 on a 400 x 200 widget becomes 600 x 300 with left 850, so
// the centre stays at x = 1150.
void TestMapctlView::extentSetAndRead()
{
    QFETCH(QSize, size);
    QFETCH(MapRectangle, set);
    QFETCH(bool, widthFits);
    TMap map;
    map.resize(size);
    map.setExtent(set);
    const MapRectangle got = map.Extent();

    QVERIFY(covers(got, set));
    // Square pixels: the shown area has the widget's proportions.
    QVERIFY(std::abs(got.width / got.height - double(size.width()) / size.height()) < 1e-9);
    // Centred on the area asked for.
    QVERIFY(std::abs((got.left + got.width / 2) - (set.left + set.width / 2)) < 1e-6);
    // The centre lies half a height below the top, hence the minus sign where the x check has a
    // plus.
    QVERIFY(std::abs((got.top - got.height / 2) - (set.top - set.height / 2)) < 1e-6);
    // Exactly as large as needed in one direction.
    if (widthFits)
        QVERIFY(std::abs(got.width - set.width) < 1e-9 * set.width);
    else
        QVERIFY(std::abs(got.height - set.height) < 1e-9 * set.height);

    // Setting what was read shows the same again.
    map.setExtent(got);
    // An extent that already has the widget's proportions must come back unchanged. Otherwise
    // storing and restoring a view would zoom out a little with each round.
    const MapRectangle again = map.Extent();
    // Left and width are enough here: with a fixed widget ratio the height follows from the width.
    QVERIFY(std::abs(again.left - got.left) < 1e-6 && std::abs(again.width - got.width) < 1e-6);
}

// Extent hands out a value, so changing the result must not move the map. Widget and area share
// the ratio 2, which lets the final check name the original numbers without any fitting.
void TestMapctlView::extentIsFreshValue()
{
    TMap map;
    map.resize(200, 100);
    map.setExtent(MapRectangle{0, 100, 200, 100});
    MapRectangle r = map.Extent();
    r.scaleAboutCentre(3.0);
    r.left = 12345;
    QCOMPARE(map.Extent(), (MapRectangle{0, 100, 200, 100}));
}

// The area asked for has to stay in view whatever the widget's shape. At 600 x 300 pixels, for
// instance, a 200 x 200 area needs an extent of at least 400 x 200.
void TestMapctlView::extentKeptOnResize()
{
    TMap map;
    map.resize(300, 300);
    const MapRectangle area{500, 900, 200, 200};
    map.setExtent(area);
    // The sizes follow one another on one map without a new setExtent, so the map itself has to
    // carry the area across them. A 1 x 1 widget is the smallest case in which the scale is still
    // defined.
    for (const QSize &s : {QSize(600, 300), QSize(300, 600), QSize(23, 21), QSize(1, 1)}) {
        map.resize(s);
        QVERIFY(covers(map.Extent(), area));
        QVERIFY(saneExtent(map.Extent()));
    }
}

// The expect word selects a branch in oddExtents. "sane" has no branch of its own, so those two
// rows pass on the general checks alone: a finite, positive extent, a picture and a finite pixel
// conversion.
void TestMapctlView::oddExtents_data()
{
    QTest::addColumn<MapRectangle>("set");
    QTest::addColumn<QString>("expect");
    const double nan = std::nan("");
    const double inf = HUGE_VAL;

    QTest::newRow("zero size: centre there, scale kept") << MapRectangle{150, 250, 0, 0} << "point";
    QTest::newRow("zero width") << MapRectangle{100, 500, 0, 200} << "height fits";
    QTest::newRow("zero height") << MapRectangle{100, 500, 200, 0} << "width fits";
    // Left 300 with width -200 spans x from 100 to 300. Top 300 with height -200 puts the other
    // edge at y = 500, so the same area written normally is left 100, top 500, 200 x 200.
    QTest::newRow("negative width and height") << MapRectangle{300, 300, -200, -200} << "flipped";
    QTest::newRow("not a number") << MapRectangle{nan, 0, 10, 10} << "ignored";
    QTest::newRow("infinite width") << MapRectangle{0, 0, inf, 10} << "ignored";
    QTest::newRow("far too small") << MapRectangle{10, 10, 1e-30, 1e-30} << "sane";
    QTest::newRow("far too large") << MapRectangle{0, 0, 1e300, 1e300} << "sane";
}

// Applies a questionable extent on top of a known good one, so that "kept" and "ignored" can be
// told from a fallback to some default view. The widget is square, and so a square extent needs no
// fitting.
void TestMapctlView::oddExtents()
{
    QFETCH(MapRectangle, set);
    QFETCH(QString, expect);
    TMap map;
    map.resize(200, 200);
    const MapRectangle before{0, 1000, 1000, 1000};
    map.setExtent(before);
    map.setExtent(set);
    const MapRectangle got = map.Extent();
    QVERIFY(saneExtent(got));
    if (expect == "point") {
        // An area without size carries a position but no scale, so the width must come from the
        // extent set before.
        QCOMPARE(got.width, before.width);
        QCOMPARE(got.left + got.width / 2, 150.0);
        QCOMPARE(got.top - got.height / 2, 250.0);
    } else if (expect == "height fits") {
        // With a width of 0 the height of 200 alone sets the scale. The square widget then shows
        // 200 x 200, centred on x = 100.
        QCOMPARE(got.height, 200.0);
        QCOMPARE(got.left + got.width / 2, 100.0);
    } else if (expect == "width fits") {
        QCOMPARE(got.width, 200.0);
        QCOMPARE(got.top - got.height / 2, 500.0);
    } else if (expect == "flipped") {
        QCOMPARE(got, (MapRectangle{100, 500, 200, 200}));
    } else if (expect == "ignored") {
        // One bad number discards the whole request; the map does not take over the members that
        // are still finite.
        QCOMPARE(got, before);
    }
    // The map still draws and converts pixels.
    map.redraw();
    QVERIFY(!map.picture().isNull());
    // An unusable scale would show up here as NaN or infinity even if the extent itself looked
    // right.
    const MapPoint p = map.pixelToMapPoint(10, 10);
    QVERIFY(std::isfinite(p.x) && std::isfinite(p.y));
}

// setExtent is never called in this test, so the view has to come from the layers the map holds.
void TestMapctlView::defaultExtentShowsLayers()
{
    // Declared before the maps and thus destroyed after them, so the shape files still exist while
    // the maps and layers that name them are in use.
    QTemporaryDir dir;
    TMap map;
    map.resize(100, 100);
    // A map without layers must already offer a usable extent, because callers may convert pixels
    // before anything is loaded.
    QVERIFY(saneExtent(map.Extent()));

    const QString base = dir.filePath("gebiet");
    Feature f;
    f.parts = {{QPointF(1000, 2000), QPointF(3000, 2000), QPointF(3000, 3000), QPointF(1000, 3000)}};
    QVERIFY(writeShapefile(base, Geometry::Polygon, {}, {f}));
    auto *layer = new ShapeLayer;
    layer->setFile(base);
    map.Layers()->add(layer);
    QCOMPARE(layer->Extent(), (MapRectangle{1000, 3000, 2000, 1000}));
    QVERIFY(covers(map.Extent(), layer->Extent()));
    // The layer is 2000 x 1000 and the widget square, so the width decides and the view becomes
    // 2000 x 2000.
    QCOMPARE(map.Extent().width, 2000.0);

    // A single point layer gives a sane view centred on the point.
    const QString one = dir.filePath("ort");
    Feature p;
    p.parts = {{QPointF(50, 60)}};
    QVERIFY(writeShapefile(one, Geometry::Point, {}, {p}));
    // A second map keeps the polygon layer out of the computed extent.
    TMap other;
    other.resize(100, 100);
    auto *point = new ShapeLayer;
    point->setFile(one);
    other.Layers()->add(point);
    // One point spans no area, so the map cannot take its scale from the layer's size and has to
    // choose a positive one itself.
    QVERIFY(saneExtent(other.Extent()));
    QCOMPARE(other.Extent().left + other.Extent().width / 2, 50.0);
}

// The extents have the proportions of their widgets, so the scale is a plain quotient: 4000 / 400
// = 10 units per pixel in the first row and 41600 / 416 = 100 in the last.
void TestMapctlView::pixelToMapPointAndCentreOnAgree_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<MapRectangle>("extent");
    QTest::newRow("wide") << QSize(400, 200) << MapRectangle{0, 1000, 4000, 2000};
    QTest::newRow("tall") << QSize(150, 450) << MapRectangle{-300, 50, 100, 300};
    QTest::newRow("square, metres of a grid")
        << QSize(416, 416) << MapRectangle{3500000, 5800000, 41600, 41600};
}

// For the "wide" row, pixel (100, 150) is the map point (1000, -500), since 1000 - 150 * 10 =
// -500. After centreOn that point must lie under pixel (200, 100), and mapPointToPixel must lead
// back to the same column.
void TestMapctlView::pixelToMapPointAndCentreOnAgree()
{
    QFETCH(QSize, size);
    QFETCH(MapRectangle, extent);
    TMap map;
    map.resize(size);
    map.setExtent(extent);
    const MapRectangle shown = map.Extent();
    // Taken before centring and compared afterwards, which shows that centreOn moves the map
    // without zooming.
    const double s = shown.width / size.width();

    const MapPoint corner = map.pixelToMapPoint(0, 0);
    QCOMPARE(corner.x, shown.left);
    QCOMPARE(corner.y, shown.top);
    // Pixel (width, height) lies just past the last pixel. It is the outer corner of the widget
    // and therefore maps to the extent's right and bottom edges.
    const MapPoint far = map.pixelToMapPoint(float(size.width()), float(size.height()));
    QVERIFY(std::abs(far.x - shown.right()) < 1e-6 * shown.width);
    QVERIFY(std::abs(far.y - shown.bottom()) < 1e-6 * shown.height);

    // Centring on the point under a pixel puts that point in the middle.
    const MapPoint target = map.pixelToMapPoint(float(size.width()) / 4, float(size.height()) * 3 / 4);
    map.centreOn(target.x, target.y);
    const MapPoint middle = map.pixelToMapPoint(float(size.width()) / 2, float(size.height()) / 2);
    QVERIFY(std::abs(middle.x - target.x) < 1e-6 * shown.width);
    QVERIFY(std::abs(middle.y - target.y) < 1e-6 * shown.height);
    QVERIFY(std::abs(map.Extent().width / size.width() - s) < 1e-12 * s);
    // The inverse conversion is checked in pixels, so its tolerance does not depend on the map
    // scale.
    const QPointF back = map.mapPointToPixel(target.x, target.y);
    QVERIFY(std::abs(back.x() - size.width() / 2.0) < 1e-6);
}

// Buttons are reported as 1, 2 and 4 for left, right and middle. Modifiers share one number: ctrl
// alone gives 2, shift together with alt gives 5.
void TestMapctlView::mouseEventsCarryButtonAndShift_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << 1 << 0;
    QTest::newRow("right with ctrl") << int(Qt::RightButton) << int(Qt::ControlModifier) << 2 << 2;
    QTest::newRow("middle with shift and alt")
        << int(Qt::MiddleButton) << int(Qt::ShiftModifier | Qt::AltModifier) << 4 << 5;
}

void TestMapctlView::mouseEventsCarryButtonAndShift()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QFETCH(int, shift);
    TMap map;
    map.resize(100, 100);
    // The leading 0 or 1 in a record tells a press from a release, so one list checks order, codes
    // and positions together.
    QList<QList<int>> seen;
    connect(&map, &TMap::MouseDown, this, [&](int b, int s, int x, int y) { seen.append({0, b, s, x, y}); });
    connect(&map, &TMap::MouseUp, this, [&](int b, int s, int x, int y) { seen.append({1, b, s, x, y}); });
    const auto b = Qt::MouseButton(button);
    const auto m = Qt::KeyboardModifiers(modifiers);
    sendMouse(&map, QEvent::MouseButtonPress, QPointF(12, 34), b, b, m);
    // Qt reports the buttons still held after the event, so a release names its button but passes
    // NoButton as the held state. A different position from the press shows that it is not merely
    // repeated.
    sendMouse(&map, QEvent::MouseButtonRelease, QPointF(56, 78), b, Qt::NoButton, m);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0), (QList<int>{0, code, shift, 12, 34}));
    QCOMPARE(seen.at(1), (QList<int>{1, code, shift, 56, 78}));
}

// With 10 units per pixel the press at (100, 30) is the map point (1000, 700) and the release at
// (20, 80) is (200, 200). The release lies to the left of the press, so the corners must be sorted
// to give left 200, top 700 and a size of 800 x 500.
void TestMapctlView::dragRectangleReturnsBand()
{
    TMap map;
    map.resize(200, 100);
    map.setExtent(MapRectangle{0, 1000, 2000, 1000}); // 10 m per pixel
    MapRectangle band;
    bool returned = false;
    QStringList order;
    connect(&map, &TMap::MouseDown, this, [&](int, int, int, int) {
        // Queued before dragRectangle is entered. The call blocks, and only its event loop can run
        // the timer that delivers the rest of the drag.
        QTimer::singleShot(0, &map, [&] {
            sendMouse(&map, QEvent::MouseMove, QPointF(60, 40), Qt::NoButton, Qt::LeftButton);
            order << "moved";
            sendMouse(&map, QEvent::MouseButtonRelease, QPointF(20, 80), Qt::LeftButton, Qt::NoButton);
        });
        band = map.dragRectangle();
        returned = true;
        order << "returned";
    });
    connect(&map, &TMap::MouseUp, this, [&](int, int, int x, int y) { order << QString("up %1 %2").arg(x).arg(y); });
    // Returns after the MouseDown handler has finished and with it the whole drag, so the results
    // can be checked without waiting.
    sendMouse(&map, QEvent::MouseButtonPress, QPointF(100, 30), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(returned);
    // From the press (100, 30) to the release (20, 80), in map units.
    QCOMPARE(band, (MapRectangle{200, 700, 800, 500}));
    // The release ends the drag, but MouseUp arrives only after dragRectangle has returned, so a
    // handler can use the band before it hears of the release.
    QCOMPARE(order, (QStringList{"moved", "returned", "up 20 80"}));

    map.setExtent(band);
    QVERIFY(covers(map.Extent(), band));
}

// A click gives an empty band at the map point (500, 500). Passing that to setExtent centres the
// view there and keeps the scale: left is 500 - 1000 = -500 and top is 500 + 500 = 1000.
void TestMapctlView::clickWithoutDragKeepsMapSound()
{
    TMap map;
    map.resize(200, 100);
    map.setExtent(MapRectangle{0, 1000, 2000, 1000});
    connect(&map, &TMap::MouseDown, this, [&](int, int, int, int) {
        QTimer::singleShot(0, &map, [&] {
            sendMouse(&map, QEvent::MouseButtonRelease, QPointF(50, 50), Qt::LeftButton, Qt::NoButton);
        });
        const MapRectangle band = map.dragRectangle();
        // A failing QCOMPARE returns from the lambda alone, not from the test. The setExtent below
        // would then be skipped, and the check after the press would fail too.
        QCOMPARE(band, (MapRectangle{500, 500, 0, 0}));
        map.setExtent(band); // what the zoom-in tool does with it
    });
    sendMouse(&map, QEvent::MouseButtonPress, QPointF(50, 50), Qt::LeftButton, Qt::LeftButton);
    // Centred on the click, same scale.
    QCOMPARE(map.Extent(), (MapRectangle{-500, 1000, 2000, 1000}));
    map.redraw();
    QVERIFY(saneExtent(map.Extent()));
}

// A cancelled drag returns the current extent and not an empty area, so a caller that passes the
// result to setExtent leaves the view as it was.
void TestMapctlView::escapeCancelsRubberBand()
{
    TMap map;
    map.resize(200, 100);
    map.setExtent(MapRectangle{0, 1000, 2000, 1000});
    MapRectangle band;
    connect(&map, &TMap::MouseDown, this, [&](int, int, int, int) {
        QTimer::singleShot(0, &map, [&] {
            // Moves first, so that Escape meets a band that is already drawn out and not a mere
            // press.
            sendMouse(&map, QEvent::MouseMove, QPointF(150, 90), Qt::NoButton, Qt::LeftButton);
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&map, &esc);
        });
        band = map.dragRectangle();
    });
    // No release is ever sent; Escape alone has to end the loop.
    sendMouse(&map, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(band, map.Extent());
}

// Without a preceding press no release can be expected. Both calls must notice that and not enter
// their loops, which nothing here would end.
void TestMapctlView::dragWithoutHeldButtonReturnsAtOnce()
{
    TMap map;
    map.resize(200, 100);
    map.setExtent(MapRectangle{0, 1000, 2000, 1000});
    const MapRectangle band = map.dragRectangle();
    QCOMPARE(band.width, 0.0);
    QCOMPARE(band.height, 0.0);
    const MapRectangle before = map.Extent();
    map.dragPan();
    QCOMPARE(map.Extent(), before);
}

// While the mouse moves, dragPan shifts the kept picture and draws no layer; the layers are drawn
// at the release. Two layers make a full drawing count as 2, which separates one drawing from
// several.
void TestMapctlView::dragPanMovesExtentAndDrawsOnce()
{
    QTemporaryDir dir;
    const QString base = dir.filePath("linie");
    Feature f;
    f.parts = {{QPointF(0, 0), QPointF(2000, 1000)}};
    QVERIFY(writeShapefile(base, Geometry::Line, {}, {f}));

    TMap map;
    map.resize(200, 100);
    for (int i = 0; i < 2; ++i) {
        auto *layer = new ShapeLayer;
        layer->setFile(base);
        map.Layers()->add(layer);
    }
    map.setExtent(MapRectangle{0, 1000, 2000, 1000});
    map.show();
    // The pixel checks need real painting, so the window must be on screen before the drag starts.
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    // Drawn before the counter is connected: a kept picture exists, and this drawing does not
    // count.
    map.redraw();
    int draws = 0;
    // -1 means the timer code never got that far, which a start value of 0 would hide.
    int drawsDuringMove = -1;
    bool followed = false;
    connect(&map, &TMap::OnBeforeLayerDraw, this, [&](QObject *, qint16, qintptr) { ++draws; });
    connect(&map, &TMap::MouseDown, this, [&](int, int, int, int) {
        QTimer::singleShot(0, &map, [&] {
            sendMouse(&map, QEvent::MouseMove, QPointF(80, 60), Qt::NoButton, Qt::LeftButton);
            map.repaint();
            // The kept picture follows the mouse: moved 20 px left, 10 px down.
            const QImage shown = map.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage kept = map.picture().convertToFormat(QImage::Format_RGB32);
            int differing = 0, dark = 0;
            // Compares only the overlap. Pixel (x, y) shows kept pixel (x + 20, y - 10), so x must
            // stay below 180 and y must start at 10.
            for (int y = 10; y < 100; ++y)
                for (int x = 0; x < 180; ++x) {
                    differing += shown.pixel(x, y) != kept.pixel(x + 20, y - 10);
                    // Counts pixels of the line itself, because two blank pictures would also
                    // agree.
                    dark += qRed(shown.pixel(x, y)) < 128;
                }
            followed = differing == 0 && dark > 50;
            // Goes to the other side of the press, so the shift has to be measured from the press
            // point and not added up wrongly between moves.
            sendMouse(&map, QEvent::MouseMove, QPointF(130, 70), Qt::NoButton, Qt::LeftButton);
            map.repaint();
            drawsDuringMove = draws;
            sendMouse(&map, QEvent::MouseButtonRelease, QPointF(130, 70), Qt::LeftButton, Qt::NoButton);
        });
        map.dragPan();
    });
    sendMouse(&map, QEvent::MouseButtonPress, QPointF(100, 50), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(drawsDuringMove, 0);
    QVERIFY(followed);
    QCOMPARE(draws, 2); // both layers once, at the release
    // Gives a drawing that was merely queued the chance to run and be counted.
    QCoreApplication::processEvents();
    map.repaint();
    QCOMPARE(draws, 2);
    // Dragged 30 px right and 20 px down: the map moved 300 m west and 200 m north.
    QCOMPARE(map.Extent(), (MapRectangle{-300, 1200, 2000, 1000}));
}

// Wheel steps change the extent at once but show the kept picture scaled; the layers are drawn and
// zoomSettled is emitted after the steps have ended.
void TestMapctlView::wheelShowsKeptPictureAndSettlesOnce()
{
    // A vertical line at x = 50 on a map of 100 x 100 units on 100 pixels.
    QTemporaryDir dir;
    Feature f;
    f.parts = {{QPointF(50, 0), QPointF(50, 100)}};
    QVERIFY(writeShapefile(dir.filePath("linie"), Geometry::Line, {}, {f}));
    TMap map;
    map.resize(100, 100);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    auto *layer = new ShapeLayer;
    layer->setFile(dir.filePath("linie"));
    // A thin line leaves a narrow dark column, so its position can be read to the pixel.
    layer->symbol().size = 1;
    map.Layers()->add(layer);
    map.setWheelZoom(true);
    map.setMaximumExtent(MapRectangle{0, 100, 100, 100});
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    map.redraw();
    int settled = 0;
    connect(&map, &TMap::zoomSettled, this, [&]() { ++settled; });
    // renderCount is called without an object and may already have counted other drawings, so only
    // the difference from this value matters.
    const int drawnBefore = int(mapctl::LayerRenderer::renderCount());

    // Two notches forward at pixel (25, 50): 1/1.5625 of the width, the
    // map point (25, 50) stays under the cursor; the line moves from
    // pixel 50 to 25 + 25 * 1.5625 = 64.
    for (int i = 0; i < 2; ++i) {
        // An angle delta of 120 is one wheel notch in Qt. The empty pixel delta leaves the notch
        // as the sole measure.
        QWheelEvent e(QPointF(25, 50), map.mapToGlobal(QPointF(25, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&map, &e);
    }
    // Two steps of 1.25 give 1.5625, and 100 / 1.5625 = 64. A quarter of the new width lies left
    // of the cursor, so left is 25 - 16 = 9.
    const MapRectangle e = map.Extent();
    QVERIFY(qAbs(e.width - 64.0) < 1e-9 && qAbs(e.left - 9.0) < 1e-9);
    // Until it settles, frames show the kept picture scaled: no layer drawn.
    const QImage frame = map.grab().toImage();
    QCOMPARE(int(mapctl::LayerRenderer::renderCount()), drawnBefore);
    QCOMPARE(settled, 0);
    // Searches row 50 for the darkest column, which is where the line appears in the frame.
    int darkest = 0;
    for (int x = 1; x < 100; ++x)
        if (qGray(frame.pixel(x, 50)) < qGray(frame.pixel(darkest, 50)))
            darkest = x;
    QVERIFY2(qAbs(darkest - 64) <= 1, qPrintable(QString::number(darkest)));

    // Once settled: drawn anew, reported once, even when drawn in between.
    map.redraw();
    QTRY_COMPARE(settled, 1);
    // Waits on after the first report, so that a second one from the same zoom would be counted.
    QTest::qWait(300);
    QCOMPARE(settled, 1);
    QVERIFY(int(mapctl::LayerRenderer::renderCount()) > drawnBefore);

    // Zooming out stops at the maximum extent; a press ends a zoom at once.
    QWheelEvent out(QPointF(90, 10), map.mapToGlobal(QPointF(90, 10)), QPoint(), QPoint(0, -1200), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    // Ten notches outward would go far beyond the maximum, so the extent must end exactly on it.
    QApplication::sendEvent(&map, &out);
    QCOMPARE(map.Extent(), (MapRectangle{0, 100, 100, 100}));
    // The report must come during the press itself: a tool that starts here needs a settled
    // extent.
    sendMouse(&map, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(settled, 2);
    sendMouse(&map, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
}

// Sends one wheel notch as in the test before, but without setWheelZoom.
void TestMapctlView::wheelOffByDefault()
{
    TMap map;
    map.resize(100, 100);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    QWheelEvent e(QPointF(25, 50), map.mapToGlobal(QPointF(25, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &e);
    QCOMPARE(map.Extent(), (MapRectangle{0, 100, 100, 100}));
    // An unaccepted wheel event goes on to the parent widget, so a surrounding scroll area can
    // still use it.
    QVERIFY(!e.isAccepted());
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMapctlView)
#include "test_mapctl_view.moc"
