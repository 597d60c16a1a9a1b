// What is drawn over the map (a pin, a measured line): painted over the back
// buffer without drawing the layers, only where it changed, following the
// view, and left out of the picture and of renderTo; and an overlay and its
// map may go in either order.

#include "MapPin.h"
#include "MapTrace.h"
#include "TMap.h"

#include <QApplication>
#include <QPainter>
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
