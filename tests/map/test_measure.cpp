// Measuring on the map: lengths, areas and their German texts, and the
// measuring tool of a figure window driven through real clicks and keys on
// a right triangle of 3, 4 and 5 km, at two zoom levels. Built twice: as is,
// and on a screen of device pixel ratio 2.
#include "MapFixture.h"

#include "MapTrace.h"
#include "MeasureTool.h"
#include "Measurement.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <QToolBar>
#include <QtTest>

using namespace mapfixture;

Q_DECLARE_METATYPE(MapRectangle)

namespace {

// The triangle: A to B 3 km east, B to C 4 km north, C back to A 5 km.
const QPointF kA(30000, 40000);
const QPointF kB(33000, 40000);
const QPointF kC(33000, 44000);

// Two zoom levels at which its corners lie on whole pixels of a 512 pixel map.
const MapRectangle kWide{28000, 46000, 16000, 16000};  // 31.25 m a pixel
const MapRectangle kClose{29000, 45000, 8000, 8000};   // 15.625 m a pixel

enum class Ending { DoubleClick, Enter, ClickOnFirst, ShiftEnter };

// The pixels of the measured line's colour (dark red, 170, 20, 20) in
// `column` of a picture from row `from` to row `to`.
int redPixelsInColumn(const QImage &image, int column, int from, int to)
{
    int count = 0;
    for (int y = std::max(0, from); y <= to && y < image.height(); ++y) {
        const QColor c = image.pixelColor(column, y);
        if (qAbs(c.red() - 170) <= 12 && c.green() <= 40 && c.blue() <= 40)
            ++count;
    }
    return count;
}

void settle(int ms = 50)
{
    QTest::qWait(ms);
    QCoreApplication::processEvents();
}

// Counts the layer drawings of a map.
struct DrawCounter
{
    int count = 0;
    QMetaObject::Connection connection;
    explicit DrawCounter(TMap *map)
    {
        connection = QObject::connect(map, &TMap::OnBeforeLayerDraw, [this]() { ++count; });
    }
    ~DrawCounter() { QObject::disconnect(connection); }
};

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestMeasure : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formatLength_data();
    void formatLength();
    void formatArea_data();
    void formatArea();
    void lengthsAndArea();

    void tool_buttonAndKey();
    void triangle_data();
    void triangle();
    void staysPutWhenZoomedAndPanned();
    void mouseMoveDrawsTheLineOnly();
    void drawnSharpAndNotPrinted();
    void backspaceEscapeAndAnotherTool();

private:
    TPictView *openFigure();
    QPoint pixelOf(TPictView *view, const QPointF &mapPoint);
    void startTool(TPictView *view);

    std::unique_ptr<Session> m_session;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestMeasure::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_session = std::make_unique<Session>();
    QVERIFY(Morvenland);
    Morvenland->resize(2200, 1200);
    m_session->writeStandardFigure(QStringLiteral("532"));
}

void TestMeasure::cleanup()
{
    m_session.reset();
    m_messages.reset();
}

TPictView *TestMeasure::openFigure()
{
    TPictView *view = TPictView::open(Morvenland, QStringLiteral("532"));
    QMdiSubWindow *sub = view->subWindow();
    sub->move(300, 0);
    sub->resize(sub->width() - view->width() + 800, sub->height() - view->height() + 512 + 36);
    settle(10);
    [&] { QCOMPARE(view->Map->size(), QSize(512, 512)); }();
    return view;
}

// The pixel of the map showing `mapPoint`, which must be a whole pixel.
QPoint TestMeasure::pixelOf(TPictView *view, const QPointF &mapPoint)
{
    const QPointF p = view->Map->mapPointToPixel(mapPoint.x(), mapPoint.y());
    [&] { QVERIFY2(p == p.toPoint(), qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y()))); }();
    return p.toPoint();
}

void TestMeasure::startTool(TPictView *view)
{
    Morvenland->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Morvenland));
    view->Map->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->Map));
    QTest::keyClick(view->Map, Qt::Key_M);
    QVERIFY(view->MeasureBtn->isChecked());
}

// ----------------------------------------------------------------- texts

void TestMeasure::formatLength_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<QString>("text");
    QTest::newRow("kilometres, two decimals") << 3421.7 << "3,42 km";
    QTest::newRow("rounded up") << 3426.0 << "3,43 km";
    QTest::newRow("below a kilometre") << 850.4 << "850 m";
    QTest::newRow("just below a kilometre") << 999.4 << "999 m";
    QTest::newRow("rounds to a kilometre") << 999.6 << "1,00 km";
    QTest::newRow("zero") << 0.0 << "0 m";
    QTest::newRow("thousands set off") << 1234567.0 << "1.234,57 km";
}

void TestMeasure::formatLength()
{
    QFETCH(double, metres);
    QFETCH(QString, text);
    QCOMPARE(Measurement::formatLength(metres), text);
}

void TestMeasure::formatArea_data()
{
    QTest::addColumn<double>("squareMetres");
    QTest::addColumn<QString>("text");
    QTest::newRow("square kilometres") << 1.8e6 << "1,8 km²";
    QTest::newRow("rounded") << 1.84e6 << "1,8 km²";
    QTest::newRow("six") << 6e6 << "6,0 km²";
    QTest::newRow("below a square kilometre: hectares") << 453000.0 << "45,3 ha";
    QTest::newRow("large") << 2304e6 << "2.304,0 km²";
}

void TestMeasure::formatArea()
{
    QFETCH(double, squareMetres);
    QFETCH(QString, text);
    QCOMPARE(Measurement::formatArea(squareMetres), text);
}

void TestMeasure::lengthsAndArea()
{
    // Gauss-Krüger metres: large coordinates, small distances.
    const QPointF o(3500000.25, 5800000.75);
    Measurement m;
    m.add(o);
    m.add(o + QPointF(3, 0));
    m.add(o + QPointF(3, 4));
    QCOMPARE(m.segmentLengths(), (std::vector<double>{3.0, 4.0}));
    QCOMPARE(m.area(), 0.0); // open
    QVERIFY(m.close());
    QCOMPARE(m.segmentLengths(), (std::vector<double>{3.0, 4.0, 5.0}));
    QCOMPARE(m.length(), 12.0);
    QCOMPARE(m.area(), 6.0);
    QVERIFY(m.removeLast());
    QVERIFY(!m.closed());
    QVERIFY(!m.close()); // two points enclose nothing
    m.add(QPointF(qQNaN(), 0));
    QCOMPARE(int(m.points().size()), 2);
}

// ----------------------------------------------------------------- window

void TestMeasure::tool_buttonAndKey()
{
    TPictView *view = openFigure();
    QWidget *button = view->ToolBar->widgetForAction(view->MeasureBtn);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("Strecke und Fläche messen"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Strecke und Fläche messen"));
    QVERIFY(!view->MeasureBtn->icon().isNull());
    QVERIFY(view->MeasureBtn->isCheckable());
    QVERIFY(view->ToolBar->rect().contains(button->geometry()));
    QCOMPARE(view->MeasureBtn->actionGroup(), view->ToolGroup);
    QCOMPARE(view->MeasureBtn->shortcut(), QKeySequence(Qt::Key_M));
    startTool(view);
    if (QTest::currentTestFailed())
        return;
    // One tool at a time.
    QTest::mouseClick(view->ToolBar->widgetForAction(view->PanBtn), Qt::LeftButton);
    QVERIFY(!view->MeasureBtn->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(view->MeasureBtn->isChecked());
    QVERIFY(!view->PanBtn->isChecked());
}

void TestMeasure::triangle_data()
{
    QTest::addColumn<MapRectangle>("extent");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QStringList>("texts");
    const QStringList open{"3,00 km", "4,00 km", "Gesamt: 7,00 km"};
    const QStringList closed{"3,00 km", "4,00 km", "5,00 km", "Gesamt: 12,00 km", "Fläche: 6,0 km²"};
    for (const auto &[name, extent] : {std::pair{"wide", kWide}, std::pair{"close", kClose}}) {
        QTest::addRow("%s, double click", name) << extent << Ending::DoubleClick << open;
        QTest::addRow("%s, Enter", name) << extent << Ending::Enter << open;
        QTest::addRow("%s, click on the first point", name) << extent << Ending::ClickOnFirst << closed;
        QTest::addRow("%s, Shift+Enter", name) << extent << Ending::ShiftEnter << closed;
    }
}

void TestMeasure::triangle()
{
    QFETCH(MapRectangle, extent);
    QFETCH(Ending, ending);
    QFETCH(QStringList, texts);
    TPictView *view = openFigure();
    view->Map->setExtent(extent);
    view->Map->redraw();
    startTool(view);
    if (QTest::currentTestFailed())
        return;
    const QPoint a = pixelOf(view, kA);
    const QPoint b = pixelOf(view, kB);
    const QPoint c = pixelOf(view, kC);
    const MapRectangle before = view->Map->Extent();

    QTest::mouseClick(view->Map, Qt::LeftButton, {}, a);
    QTest::mouseMove(view->Map, b);
    QTest::mouseClick(view->Map, Qt::LeftButton, {}, b);
    QTest::mouseMove(view->Map, (b + c) / 2);
    // While the mouse moves: the way to the cursor and the total so far.
    // (The window system may place the pointer a pixel off at a device
    // pixel ratio of 2. On X11 the move arrives from the server, when it
    // arrives.)
    QTRY_VERIFY(view->Measure->trace().lastIsCursor()
                && QLineF(view->Measure->trace().points().back(), (kB + kC) / 2).length()
                    <= view->Map->scale() * 1.5);
    const QPointF cursor = view->Measure->trace().points().back();
    const double toCursor = Measurement::distance(kB, cursor);
    QCOMPARE(view->Measure->texts(),
             (QStringList{"3,00 km", Measurement::formatLength(toCursor),
                          QStringLiteral("Gesamt: ") + Measurement::formatLength(3000 + toCursor)}));
    QTest::mouseMove(view->Map, c);
    switch (ending) {
    case Ending::DoubleClick:
        QTest::mouseDClick(view->Map, Qt::LeftButton, {}, c);
        break;
    case Ending::Enter:
        QTest::mouseClick(view->Map, Qt::LeftButton, {}, c);
        QTest::keyClick(view->Map, Qt::Key_Return);
        break;
    case Ending::ClickOnFirst:
        QTest::mouseClick(view->Map, Qt::LeftButton, {}, c);
        QTest::mouseMove(view->Map, a + QPoint(3, -2));
        QTest::mouseClick(view->Map, Qt::LeftButton, {}, a + QPoint(3, -2));
        break;
    case Ending::ShiftEnter:
        QTest::mouseClick(view->Map, Qt::LeftButton, {}, c);
        QTest::keyClick(view->Map, Qt::Key_Return, Qt::ShiftModifier);
        break;
    }
    QVERIFY(view->Measure->finished());
    QCOMPARE(view->Measure->texts(), texts);
    QCOMPARE(int(view->Measure->measurement().points().size()), 3);
    // Measuring navigates nowhere.
    QVERIFY(view->Map->Extent() == before);
    // Moving on changes nothing; the next click starts a new line.
    QTest::mouseMove(view->Map, QPoint(300, 300));
    QCOMPARE(view->Measure->texts(), texts);
    QTest::mouseClick(view->Map, Qt::LeftButton, {}, QPoint(300, 300));
    QCOMPARE(int(view->Measure->measurement().points().size()), 1);
    QCOMPARE(view->Measure->texts(), QStringList());
}

void TestMeasure::staysPutWhenZoomedAndPanned()
{
    TPictView *view = openFigure();
    view->Map->setExtent(kWide);
    view->Map->redraw();
    startTool(view);
    if (QTest::currentTestFailed())
        return;
    for (const QPointF &corner : {kA, kB, kC})
        QTest::mouseClick(view->Map, Qt::LeftButton, {}, pixelOf(view, corner));
    QTest::keyClick(view->Map, Qt::Key_Return, Qt::ShiftModifier);
    const QStringList texts = view->Measure->texts();
    const std::vector<QPointF> points = view->Measure->trace().points();

    for (int key : {int(Qt::Key_Plus), int(Qt::Key_Left), int(Qt::Key_Minus)}) {
        QTest::keyClick(view->Map, Qt::Key(key));
        settle();
        QCOMPARE(view->Measure->texts(), texts);
        QVERIFY(view->Measure->trace().points() == points);
        // Drawn where the line from A to B now is, just before B.
        const QPointF bNow = view->Map->mapPointToPixel(kB.x(), kB.y());
        const int column = int(view->Map->mapPointToPixel(kB.x() - 300, kB.y()).x() + 0.5);
        const qreal ratio = view->Map->devicePixelRatioF();
        const QImage shown = view->Map->grab().toImage();
        QVERIFY2(redPixelsInColumn(shown, int(column * ratio), int((bNow.y() - 4) * ratio),
                                   int((bNow.y() + 4) * ratio))
                     > 0,
                 qPrintable(QString::number(key)));
    }
}

void TestMeasure::mouseMoveDrawsTheLineOnly()
{
    TPictView *view = openFigure();
    view->Map->setExtent(kWide);
    view->Map->redraw();
    startTool(view);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(view->Map, Qt::LeftButton, {}, pixelOf(view, kA));
    settle();
    DrawCounter draws(view->Map);
    for (int x = 100; x < 300; x += 20) {
        QTest::mouseMove(view->Map, QPoint(x, 250));
        view->Map->repaint();
    }
    // On X11 the last move arrives from the server, when it arrives.
    const MapPoint last = view->Map->pixelToMapPoint(280, 250);
    QTRY_VERIFY(view->Measure->trace().lastIsCursor()
                && QLineF(view->Measure->trace().points().back(), QPointF(last.x, last.y)).length()
                    <= view->Map->scale() * 1.5);
    QCOMPARE(view->Measure->trace().points().size(), std::size_t(2));
    // The segment to the cursor and its length follow; the layers are not drawn.
    QCOMPARE(draws.count, 0);
    const QPointF cursor = view->Measure->trace().points().back();
    const MapPoint expected = view->Map->pixelToMapPoint(280, 250);
    QVERIFY(QLineF(cursor, QPointF(expected.x, expected.y)).length() <= view->Map->scale() * 1.5);
    QCOMPARE(view->Measure->texts(),
             QStringList{Measurement::formatLength(Measurement::distance(kA, cursor))});
}

void TestMeasure::drawnSharpAndNotPrinted()
{
    TPictView *view = openFigure();
    view->Map->setExtent(kClose);
    view->Map->redraw();
    startTool(view);
    if (QTest::currentTestFailed())
        return;
    const QPoint a = pixelOf(view, kA);
    const QPoint b = pixelOf(view, kB);
    QTest::mouseClick(view->Map, Qt::LeftButton, {}, a);
    QTest::mouseClick(view->Map, Qt::LeftButton, {}, b);
    QTest::keyClick(view->Map, Qt::Key_Return);
    settle();
    const qreal ratio = view->Map->devicePixelRatioF();
#ifdef GELVO_TEST_SCALE_FACTOR
    QCOMPARE(ratio, 2.0);
#endif
    // A quarter of the way from A to B, away from the texts: the line is
    // as wide as designed in logical pixels, in the screen's own pixels.
    const int column = int((a.x() + (b.x() - a.x()) / 4) * ratio);
    const QImage shown = view->Map->grab().toImage();
    QCOMPARE(shown.size(), QSize(512, 512) * ratio);
    const int width = redPixelsInColumn(shown, column, int((a.y() - 6) * ratio), int((a.y() + 6) * ratio));
    QVERIFY2(qAbs(width - MapTrace::kLineWidth * ratio) <= 1, qPrintable(QString::number(width)));
    // Centred on the row of A.
    QVERIFY(redPixelsInColumn(shown, column, int(a.y() * ratio) - 1, int(a.y() * ratio)) > 0);

    // Not in the map's picture, nor in what is printed or exported.
    QCOMPARE(redPixelsInColumn(view->Map->picture(), column, int((a.y() - 6) * ratio), int((a.y() + 6) * ratio)), 0);
    QImage printed(QSize(512, 512) * ratio, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&printed);
        view->Map->renderTo(p, QRectF(QPointF(0, 0), QSizeF(printed.size())), ratio);
    }
    QCOMPARE(redPixelsInColumn(printed, column, int((a.y() - 6) * ratio), int((a.y() + 6) * ratio)), 0);
}

void TestMeasure::backspaceEscapeAndAnotherTool()
{
    TPictView *view = openFigure();
    view->Map->setExtent(kWide);
    view->Map->redraw();
    QTest::keyClick(view->Map, Qt::Key_Plus); // a section to go back from
    view->Map->setExtent(kWide);
    view->Map->redraw();
    startTool(view);
    if (QTest::currentTestFailed())
        return;
    for (const QPointF &corner : {kA, kB, kC})
        QTest::mouseClick(view->Map, Qt::LeftButton, {}, pixelOf(view, corner));
    const MapRectangle shown = view->Map->Extent();

    // Backspace takes the points back one by one, not the map's section.
    QTest::keyClick(view->Map, Qt::Key_Backspace);
    QCOMPARE(int(view->Measure->measurement().points().size()), 2);
    QCOMPARE(view->Measure->texts(), QStringList{"3,00 km"});
    QVERIFY(view->Map->Extent() == shown);
    // Closing a finished ring and taking a point back reopens it.
    QTest::mouseClick(view->Map, Qt::LeftButton, {}, pixelOf(view, kC));
    QTest::keyClick(view->Map, Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(view->Measure->measurement().closed());
    QTest::keyClick(view->Map, Qt::Key_Backspace);
    QVERIFY(!view->Measure->measurement().closed());
    QVERIFY(!view->Measure->finished());
    QCOMPARE(view->Measure->texts(), QStringList{"3,00 km"});

    // Escape clears it; then Backspace is the map's again.
    QTest::keyClick(view->Map, Qt::Key_Escape);
    QVERIFY(view->Measure->measurement().isEmpty());
    QCOMPARE(view->Measure->texts(), QStringList());
    QVERIFY(view->Measure->trace().points().empty());
    QTest::keyClick(view->Map, Qt::Key_Backspace);
    QVERIFY(view->Map->Extent() != shown);

    // Another tool clears the line.
    for (const QPointF &corner : {kA, kB})
        QTest::mouseClick(view->Map, Qt::LeftButton, {}, view->Map->mapPointToPixel(corner.x(), corner.y()).toPoint());
    QCOMPARE(int(view->Measure->measurement().points().size()), 2);
    view->ZoomOutBtn->trigger();
    QVERIFY(view->Measure->measurement().isEmpty());
    QVERIFY(view->Measure->trace().points().empty());
}

int main(int argc, char **argv)
{
#ifdef GELVO_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", GELVO_TEST_SCALE_FACTOR);
#endif
    QApplication app(argc, argv);
    TestMeasure test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_measure.moc"
