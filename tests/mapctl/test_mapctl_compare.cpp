// Comparing two figures in one map: the compared figure right of a divider,
// the own one left of it, checked pixel by pixel against each figure drawn
// alone in the same section; the divider dragged with the mouse and moved
// with the keys, kept across a wheel zoom; drawing onto other painters.

#include "ImageLayer.h"
#include "LayerRenderer.h"
#include "MapFixtures.h"
#include "ShapeLayer.h"
#include "SwipeDivider.h"
#include "TMap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace fixtures;

namespace {

// The region: 100 by 100 map units.
const MapRectangle kRegion{0, 100, 100, 100};
constexpr int kSide = 200;

// A classified raster of `cols` by `rows` over `area`, its pixels in bands
// of the given colours (index 0 nodata where `hole` says so).
Raster banded(const MapRectangle &area, int cols, int rows, const QVector<QRgb> &colours, bool hole)
{
    Raster r;
    r.width = cols;
    r.height = rows;
    r.palette = QVector<QRgb>{qRgb(0, 0, 0)} + colours;
    r.nodata = 0;
    r.pixels.resize(std::size_t(cols) * std::size_t(rows));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const bool inHole = hole && x > cols / 3 && x < cols * 2 / 3 && y > rows / 3 && y < rows * 2 / 3;
            r.pixels[std::size_t(y) * std::size_t(cols) + std::size_t(x)] =
                inHole ? 0 : uchar(1 + (x * 7 / cols + y * 5 / rows) % colours.size());
        }
    r.georeferenced = true;
    const double gt[6] = {area.left, area.width / cols, 0, area.top, 0, -area.height / rows};
    std::copy(gt, gt + 6, r.geoTransform);
    return r;
}

void sendMove(QWidget *w, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Pixels of `shown` that differ from `expected` in the columns [from, to)
// (both pictures of the widget's logical size), rows `top` and below; the
// edge where a map with the focus draws its frame is left out.
int differing(const QImage &shown, const QImage &expected, int from, int to, int top = 0)
{
    constexpr int kEdge = 3;
    int n = 0;
    for (int y = std::max(kEdge, top); y < shown.height() - kEdge; ++y)
        for (int x = std::max(kEdge, from); x < std::min(to, shown.width() - kEdge); ++x)
            n += (shown.pixel(x, y) | 0xff000000u) != (expected.pixel(x, y) | 0xff000000u);
    return n;
}

} // namespace

class TestMapctlCompare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sidesShowEachFigureAsDrawnAlone_data();
    void sidesShowEachFigureAsDrawnAlone();
    void dividerDraggedWithTheMouse();
    void dividerMovedByKeys();
    void dividerKeptAcrossWheelZoom();
    void dividerMoveOnlyComposes();
    void endShowsOwnFigureAlone();
    void renderToDrawsBothSides();

private:
    std::unique_ptr<TMap> makeMap(const QString &figure);
    // Grabs of the widget with its figure alone and with the other figure.
    QImage alone(const QString &figure, const MapRectangle &extent);
    // The columns left and right of the divider that may carry its drawing.
    bool checkSides(TMap &map, const QImage &own, const QImage &other);

    QTemporaryDir m_dir;
    QString m_figureA, m_figureB, m_overlay;
    std::unique_ptr<TMap> m_map;
};

void TestMapctlCompare::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_figureA = m_dir.filePath("abb1.tif");
    m_figureB = m_dir.filePath("abb2.tif");
    // The own figure covers the region; the compared one lies elsewhere
    // (another region, another resolution) and has a hole without data.
    QVERIFY(writeRaster(m_figureA, banded(kRegion, 50, 50,
                                          {qRgb(230, 60, 40), qRgb(240, 200, 40), qRgb(60, 160, 60)}, false)));
    QVERIFY(writeRaster(m_figureB, banded(MapRectangle{20, 110, 90, 80}, 37, 29,
                                          {qRgb(40, 80, 220), qRgb(160, 40, 200), qRgb(40, 200, 200),
                                           qRgb(120, 120, 120)},
                                          true)));
    // An overlay: a cross of lines over the whole region.
    Feature a, b;
    a.parts = {{QPointF(0, 50), QPointF(100, 50)}};
    b.parts = {{QPointF(30, 0), QPointF(30, 100)}, {QPointF(80, 0), QPointF(80, 100)}};
    m_overlay = m_dir.filePath("linien");
    QVERIFY(writeShapefile(m_overlay, Geometry::Line, {}, {a, b}));
}

void TestMapctlCompare::init()
{
    m_map = makeMap(m_figureA);
    m_map->setWheelZoom(true);
    m_map->setMaximumExtent(kRegion);
    m_map->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_map.get()));
}

void TestMapctlCompare::cleanup()
{
    m_map.reset();
}

std::unique_ptr<TMap> TestMapctlCompare::makeMap(const QString &figure)
{
    auto map = std::make_unique<TMap>();
    map->resize(kSide, kSide);
    map->setExtent(kRegion);
    auto *lines = new ShapeLayer;
    lines->setFile(m_overlay);
    lines->symbol().color = 0x000000;
    lines->symbol().size = 2;
    map->Layers()->add(lines);
    auto *image = new ImageLayer;
    image->setFile(figure);
    map->Layers()->add(image);
    map->Layers()->movetobottom(0);
    return map;
}

QImage TestMapctlCompare::alone(const QString &figure, const MapRectangle &extent)
{
    std::unique_ptr<TMap> map = makeMap(figure);
    map->setExtent(extent);
    map->show();
    if (!QTest::qWaitForWindowExposed(map.get()))
        return QImage();
    map->redraw();
    return map->grab().toImage();
}

bool TestMapctlCompare::checkSides(TMap &map, const QImage &own, const QImage &other)
{
    map.redraw();
    const QImage shown = map.grab().toImage();
    const int x = qRound(map.dividerX());
    // The divider's line and handle, and the caption's rows right of it.
    const int band = int(mapctl::SwipeDivider::kHandleWidth);
    const int left = differing(shown, own, 0, x - band);
    const int right = differing(shown, other, x + band, kSide, 30);
    const int rightTop = differing(shown, other, x + 200, kSide); // beyond the caption
    if ((left || right || rightTop) && qEnvironmentVariableIsSet("GELVO_KEEP_OUTPUT")) {
        shown.save(QStringLiteral("/tmp/compare-shown.png"));
        own.save(QStringLiteral("/tmp/compare-own.png"));
        other.save(QStringLiteral("/tmp/compare-other.png"));
    }
    if (left || right || rightTop)
        qWarning("divider at %d: %d pixels differ on the left, %d on the right", x, left, right + rightTop);
    // Both sides hold something to compare: the figures differ there.
    const int distinct = differing(own, other, 0, x - band) + differing(own, other, x + band, kSide);
    return left == 0 && right == 0 && rightTop == 0 && distinct > 1000;
}

void TestMapctlCompare::sidesShowEachFigureAsDrawnAlone_data()
{
    QTest::addColumn<qreal>("divider");
    QTest::newRow("middle") << qreal(0.5);
    QTest::newRow("left third") << qreal(0.3);
    QTest::newRow("right edge") << qreal(0.9);
}

void TestMapctlCompare::sidesShowEachFigureAsDrawnAlone()
{
    QFETCH(qreal, divider);
    const QImage own = alone(m_figureA, kRegion);
    const QImage other = alone(m_figureB, kRegion);
    m_map->compareWith(m_figureB, QStringLiteral("Abb. CD.2"));
    QVERIFY(m_map->comparing());
    QCOMPARE(m_map->comparedCaption(), QStringLiteral("Abb. CD.2"));
    m_map->setDivider(divider);
    QVERIFY(checkSides(*m_map, own, other));
    // Where the compared figure has no data, the layers above it show on white.
    const QPointF hole = m_map->mapPointToPixel(66, 64);
    if (m_map->showsCompared(hole.x())) {
        const QImage shown = m_map->grab().toImage();
        QCOMPARE(shown.pixel(hole.toPoint()) | 0xff000000u, qRgb(255, 255, 255));
    }
}

void TestMapctlCompare::dividerDraggedWithTheMouse()
{
    const QImage own = alone(m_figureA, kRegion);
    const QImage other = alone(m_figureB, kRegion);
    m_map->compareWith(m_figureB, QStringLiteral("Abb. CD.2"));
    m_map->redraw();
    int mouseDowns = 0, mouseUps = 0;
    connect(m_map.get(), &TMap::MouseDown, this, [&]() { ++mouseDowns; });
    connect(m_map.get(), &TMap::MouseUp, this, [&]() { ++mouseUps; });
    QSignalSpy moved(m_map.get(), &TMap::dividerMoved);

    // The cursor changes over the divider, not away from it.
    const int y = kSide / 2 + 30;
    sendMove(m_map.get(), QPointF(40, y), Qt::NoButton);
    QVERIFY(m_map->cursor().shape() != Qt::SplitHCursor);
    sendMove(m_map.get(), QPointF(m_map->dividerX() + 3, y), Qt::NoButton);
    QCOMPARE(m_map->cursor().shape(), Qt::SplitHCursor);

    // Pressed on the line and dragged to 150: the tools see nothing of it.
    QTest::mousePress(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(qRound(m_map->dividerX()) + 2, y));
    sendMove(m_map.get(), QPointF(120, y), Qt::LeftButton);
    sendMove(m_map.get(), QPointF(150, y), Qt::LeftButton);
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, y));
    QCOMPARE(m_map->divider(), qreal(150) / kSide);
    QVERIFY(moved.count() >= 2);
    QCOMPARE(mouseDowns, 0);
    QCOMPARE(mouseUps, 0);
    QVERIFY(checkSides(*m_map, own, other));

    // A press away from the divider is the tools' as ever.
    QTest::mouseClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, y));
    QCOMPARE(mouseDowns, 1);
    QCOMPARE(mouseUps, 1);
    QCOMPARE(m_map->divider(), qreal(150) / kSide);
    sendMove(m_map.get(), QPointF(30, y), Qt::NoButton);
    QVERIFY(m_map->cursor().shape() != Qt::SplitHCursor);
}

void TestMapctlCompare::dividerMovedByKeys()
{
    const QImage own = alone(m_figureA, kRegion);
    const QImage other = alone(m_figureB, kRegion);
    m_map->compareWith(m_figureB, QStringLiteral("Abb. CD.2"));
    m_map->setFocus();
    QSignalSpy moved(m_map.get(), &TMap::dividerMoved);
    QTest::keyClick(m_map.get(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(m_map.get(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(m_map->divider(), 0.5 + 2.0 / 32.0);
    QCOMPARE(moved.count(), 2);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(m_map.get(), Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(m_map->divider(), 0.5 - 4.0 / 32.0);
    QVERIFY(checkSides(*m_map, own, other));
    // The divider stops at the edges.
    m_map->setFocus();
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(m_map.get(), Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(m_map->divider(), 0.0);
    // Left and Right without Ctrl leave it where it is.
    QTest::keyClick(m_map.get(), Qt::Key_Right);
    QCOMPARE(m_map->divider(), 0.0);
}

void TestMapctlCompare::dividerKeptAcrossWheelZoom()
{
    m_map->compareWith(m_figureB, QStringLiteral("Abb. CD.2"));
    m_map->setDivider(0.625);
    m_map->redraw();
    const QPointF at(60, 120);
    QWheelEvent wheel(at, m_map->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_map.get(), &wheel);
    // While it settles the kept frames show scaled, the divider in place.
    const QImage preview = m_map->grab().toImage();
    QCOMPARE(m_map->divider(), 0.625);
    QVERIFY(!preview.isNull());
    m_map->finishZoom();
    const MapRectangle zoomed = m_map->Extent();
    QVERIFY(zoomed.width < kRegion.width * 0.7);
    QCOMPARE(m_map->divider(), 0.625);
    QVERIFY(checkSides(*m_map, alone(m_figureA, zoomed), alone(m_figureB, zoomed)));
}

void TestMapctlCompare::dividerMoveOnlyComposes()
{
    m_map->compareWith(m_figureB, QStringLiteral("Abb. CD.2"));
    m_map->redraw();
    m_map->grab();
    const quint64 drawn = mapctl::LayerRenderer::renderCount();
    const int y = kSide / 2 + 30;
    QTest::mousePress(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(qRound(m_map->dividerX()), y));
    for (int x = 90; x > 20; x -= 10) {
        sendMove(m_map.get(), QPointF(x, y), Qt::LeftButton);
        m_map->grab();
    }
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
    m_map->setFocus();
    QTest::keyClick(m_map.get(), Qt::Key_Right, Qt::ControlModifier);
    m_map->grab();
    QCOMPARE(mapctl::LayerRenderer::renderCount(), drawn);
}

void TestMapctlCompare::endShowsOwnFigureAlone()
{
    const QImage own = alone(m_figureA, kRegion);
    m_map->compareWith(m_figureB, QStringLiteral("Abb. CD.2"));
    m_map->redraw();
    QVERIFY(differing(m_map->grab().toImage(), own, 0, kSide) > 1000);
    m_map->endComparison();
    QVERIFY(!m_map->comparing());
    QVERIFY(!m_map->comparedLayer());
    m_map->redraw();
    QCOMPARE(differing(m_map->grab().toImage(), own, 0, kSide), 0);
    // A press where the divider stood is the tools' again.
    int mouseDowns = 0;
    connect(m_map.get(), &TMap::MouseDown, this, [&]() { ++mouseDowns; });
    QTest::mouseClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(kSide / 2, kSide / 2));
    QCOMPARE(mouseDowns, 1);
}

void TestMapctlCompare::renderToDrawsBothSides()
{
    // Twice the widget's size, as a picture for print or export.
    auto render = [](TMap &map) {
        QImage picture(2 * kSide, 2 * kSide, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QPainter p(&picture);
        map.renderTo(p, QRectF(picture.rect()), 2.0);
        return picture;
    };
    std::unique_ptr<TMap> a = makeMap(m_figureA);
    std::unique_ptr<TMap> b = makeMap(m_figureB);
    const QImage own = render(*a);
    const QImage other = render(*b);
    m_map->compareWith(m_figureB, QStringLiteral("Abb. CD.2"));
    m_map->setDivider(0.25);
    const QImage both = render(*m_map);
    const int x = 2 * kSide / 4;
    const int band = int(2 * mapctl::SwipeDivider::kHandleWidth);
    QCOMPARE(differing(both, own, 0, x - band), 0);
    QCOMPARE(differing(both, other, x + band, 2 * kSide, 60), 0);
    QVERIFY(differing(own, other, x + band, 2 * kSide, 60) > 1000);
    // The divider is drawn: its line differs from both figures.
    QVERIFY(differing(both, other, x - 1, x + 1, 0) > 0);
}

QTEST_MAIN(TestMapctlCompare)
#include "test_mapctl_compare.moc"
