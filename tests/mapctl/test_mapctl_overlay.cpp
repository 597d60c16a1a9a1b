// What is drawn over the map (a pin, a measured line): painted over the back
// buffer without drawing the layers, only where it changed, following the
// view, and left out of the picture and of renderTo; and an overlay and its
// map may go in either order.

#include "MapPin.h"
#include "MapTrace.h"
#include "TMap.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QtTest>

namespace {

// Pixels of the pin's red (215, 30, 30) in a picture.
int pinPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - 215) < 8 && c.green() < 40 && c.blue() < 40)
                ++count;
        }
    return count;
}

// Counts paint events and the area they cover.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;
    QRegion region;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            region += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

} // namespace

class TestMapctlOverlay : public QObject
{
    Q_OBJECT

private slots:
    void drawnOverNotInto();
    void repaintsOnlyWhereItChanged();
    void followingTheMouseRenewsOnlyTheMovingParts();
    void followsTheView();
    void overlayOrMapGoFirst();
};

void TestMapctlOverlay::drawnOverNotInto()
{
    TMap map;
    map.resize(200, 200);
    map.setExtent(MapRectangle{0, 200, 200, 200});
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    MapPin pin;
    map.addOverlay(&pin);
    QCOMPARE(pin.map(), &map);
    pin.set(100, 100, QString());
    int draws = 0;
    connect(&map, &TMap::OnBeforeLayerDraw, [&draws]() { ++draws; });
    const QImage shown = map.grab().toImage();
    QVERIFY(pinPixels(shown) > 20);
    QCOMPARE(pinPixels(map.picture()), 0);
    QImage printed(200, 200, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&printed);
        map.renderTo(p, QRectF(0, 0, 200, 200), 1.0);
    }
    QCOMPARE(pinPixels(printed), 0);
    pin.clear();
    QCOMPARE(pinPixels(map.grab().toImage()), 0);
}

void TestMapctlOverlay::repaintsOnlyWhereItChanged()
{
    TMap map;
    map.resize(400, 400);
    map.setExtent(MapRectangle{0, 400, 400, 400});
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    MapTrace trace;
    map.addOverlay(&trace);
    QTest::qWait(20);
    PaintWatch watch(&map);
    trace.set({QPointF(50, 350), QPointF(80, 330)}, false, true, {});
    QTRY_VERIFY(watch.paints > 0);
    // The line's neighbourhood only, not the whole map.
    const QRect painted = watch.region.boundingRect();
    QVERIFY2(painted.width() < 60 && painted.height() < 60,
             qPrintable(QStringLiteral("%1 x %2").arg(painted.width()).arg(painted.height())));
    QVERIFY(painted.contains(QPoint(50, 50)) && painted.contains(QPoint(80, 70)));
    // Moving its end paints where it was too.
    watch.region = QRegion();
    trace.set({QPointF(50, 350), QPointF(120, 300)}, false, true, {});
    QTRY_VERIFY(!watch.region.isEmpty());
    QVERIFY(watch.region.boundingRect().contains(QPoint(80, 70)));
    QVERIFY(watch.region.boundingRect().contains(QPoint(120, 100)));
}

// A line with texts whose last segment follows the mouse: each move paints
// the moving segment and the texts that changed, not the fixed part of the
// line; and what is on the screen after many such paints is what one whole
// paint gives.
void TestMapctlOverlay::followingTheMouseRenewsOnlyTheMovingParts()
{
    TMap map;
    map.resize(400, 400);
    map.setExtent(MapRectangle{0, 400, 400, 400});
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    MapTrace trace;
    map.addOverlay(&trace);
    const std::vector<QPointF> fixed{QPointF(40, 360), QPointF(160, 360), QPointF(160, 240)};
    const auto follow = [&](const QPointF &mouse, const QString &total) {
        std::vector<QPointF> points = fixed;
        points.push_back(mouse);
        std::vector<MapTrace::Label> labels{
            {QPointF(100, 360), QStringLiteral("120 m"), MapTrace::Label::Side::Above},
            {QPointF(160, 300), QStringLiteral("120 m"), MapTrace::Label::Side::Right},
            {mouse, total, MapTrace::Label::Side::Below}};
        trace.set(std::move(points), false, true, std::move(labels));
    };
    follow(QPointF(250, 200), QStringLiteral("Gesamt: 338 m"));
    QTest::qWait(50);
    PaintWatch watch(&map);
    const QPoint firstSegment(70, 40), firstText(100, 30);
    for (int k = 0; k < 12; ++k) {
        watch.region = QRegion();
        const int before = watch.paints;
        follow(QPointF(240 + 10 * k, 190 - 8 * k), QStringLiteral("Gesamt: %1 m").arg(330 + 7 * k));
        QTRY_VERIFY(watch.paints > before);
        QVERIFY(!watch.region.contains(firstSegment));
        QVERIFY(!watch.region.contains(firstText));
        QVERIFY(watch.region.boundingRect().contains(QPoint(250 + 10 * k, 210 + 8 * k)));
    }
    const QImage onScreen = map.screen()->grabWindow(map.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = map.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(onScreen.size(), whole.size());
    QVERIFY(onScreen == whole);
    // Ending the line (the dashed segment becomes a solid one) and taking it
    // away leave nothing behind either.
    std::vector<QPointF> ended = fixed;
    ended.push_back(QPointF(300, 150));
    trace.set(ended, false, false, {});
    QTest::qWait(50);
    QVERIFY(map.screen()->grabWindow(map.winId()).toImage().convertToFormat(QImage::Format_RGB32)
            == map.grab().toImage().convertToFormat(QImage::Format_RGB32));
    trace.clear();
    QTest::qWait(50);
    const QImage cleared = map.screen()->grabWindow(map.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(cleared == map.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestMapctlOverlay::followsTheView()
{
    TMap map;
    map.resize(200, 200);
    map.setExtent(MapRectangle{0, 200, 200, 200});
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    MapPin pin;
    map.addOverlay(&pin);
    pin.set(50, 150, QString()); // tip at pixel (50, 50)
    OverlayView view;
    view.extent = map.Extent();
    view.scale = 1.0;
    const QRectF at = pin.bounds(view);
    QVERIFY(at.contains(QPointF(50, 45)));
    // Zoomed in by two about the map's centre: the pin's tip now at (0, 0).
    map.setExtent(MapRectangle{50, 150, 100, 100});
    const QImage shown = map.grab().toImage();
    QCOMPARE(pinPixels(shown.copy(30, 30, 140, 140)), 0);
    map.setExtent(MapRectangle{0, 200, 200, 200});
    QVERIFY(pinPixels(map.grab().toImage().copy(at.toAlignedRect())) > 20);
}

void TestMapctlOverlay::overlayOrMapGoFirst()
{
    {
        TMap map;
        {
            MapTrace trace;
            map.addOverlay(&trace);
            trace.set({QPointF(1, 1), QPointF(5, 5)}, false, false, {});
        }
        map.resize(50, 50);
        (void)map.grab(); // paints without the overlay that is gone
    }
    auto trace = std::make_unique<MapTrace>();
    {
        TMap map;
        map.addOverlay(trace.get());
    }
    QCOMPARE(trace->map(), nullptr);
    trace->set({QPointF(1, 1)}, false, false, {});
    // An overlay moves from one map to another.
    TMap first, second;
    first.addOverlay(trace.get());
    second.addOverlay(trace.get());
    QCOMPARE(trace->map(), &second);
    first.removeOverlay(trace.get());
    QCOMPARE(trace->map(), &second);
}

QTEST_MAIN(TestMapctlOverlay)
#include "test_mapctl_overlay.moc"
