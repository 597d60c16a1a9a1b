// The model structure diagram: its picture (frames, red and black labels,
// arrows), the 22 click areas and the figures each opens, sending the
// diagram back, the cascade centred on it and the figure windows it owns.
#include "NavigationFixture.h"

#include "ClickArea.h"
#include "DiagramPicture.h"
#include "DiagramTable.h"
#include "SingleWindow.h"
#include "TBuchinhalt.h"
#include "TStruktogramm.h"
#include "TestSupport.h"

#include <QPainter>
#include <QScreen>
#include <QtTest>

using namespace navfixture;

namespace {

// One expected click area. The rows are literals instead of values read from DiagramTable, so a
// rectangle or key list changed in the program makes the comparison fail until the change is
// repeated here.
struct AreaRow
{
    // Serves both as the object name for findChild and as the name looked up with
    // DiagramTable::area, so the two must agree.
    const char *name;
    // In the diagram's own pixels as x, y, width, height. The tests click at its centre: {80, 43,
    // 112, 20} covers x 80 to 191 and y 43 to 62, so the click lands at (135, 52).
    QRect rect;
    QStringList keys; // empty: opens nothing
};

// Builds the list on the first call and hands out the same one afterwards. The order of the keys
// in a row matters, since it is the order in which the figures have to open.
const QList<AreaRow> &areaRows()
{
    // Areas may touch, but the centre of each must belong to itself alone, because the tests look
    // the widget up there: bo1 ends at x 153, y 233 and bo5 begins at x 154, y 234.
    static const QList<AreaRow> rows = {
        {"lw1", {80, 43, 112, 20}, {}},
        {"lw2", {163, 74, 137, 19}, {}},
        {"lw3", {82, 106, 64, 21}, {}},
        {"lw4", {176, 106, 97, 21}, {}},
        {"ln1", {378, 46, 140, 21}, {"322", "442"}},
        {"ln2", {460, 71, 97, 22}, {}},
        {"ln3", {377, 93, 62, 26}, {"5210"}},
        {"re2", {377, 227, 89, 20}, {}},
        {"re3", {378, 192, 72, 22}, {"529"}},
        {"re4", {457, 165, 103, 25}, {}},
        {"bo1", {75, 212, 79, 22}, {"5311", "5312", "5313"}},
        {"bo2", {213, 211, 88, 23}, {"321"}},
        {"bo3", {211, 277, 90, 26}, {"524", "525", "526", "539"}},
        {"bo4", {214, 245, 69, 21}, {"528"}},
        {"bo5", {154, 234, 35, 17}, {}},
        {"bo6", {78, 271, 115, 40}, {"521", "523", "531"}},
        {"bi1", {375, 295, 115, 26}, {}},
        {"bi2", {491, 320, 88, 41}, {"5211", "5314"}},
        {"bi4", {375, 330, 52, 25}, {}},
        {"kl1", {291, 357, 69, 26}, {"527"}},
        {"kl2", {229, 380, 134, 27}, {"421"}},
        {"gw1", {49, 379, 145, 22}, {}},
    };
    return rows;
}

// Joins the key lists in row order. init() passes the result to writeFigures before a test clicks
// anything; a key missing there would leave a click without its figure.
QStringList allKeys()
{
    QStringList keys;
    for (const AreaRow &row : areaRows())
        keys += row.keys;
    return keys;
}

// Turns "524" into "Abb. CD.524". An empty key list gives an empty caption list, which is just
// what a click on a black label has to leave.
QStringList captionsFor(const QStringList &keys)
{
    QStringList captions;
    for (const QString &key : keys)
        captions.append(QStringLiteral("Abb. CD.") + key);
    return captions;
}

// Paints the picture without a window, so that single pixels can be probed. The scale enlarges the
// image, and the picture follows because the whole image is the target rectangle.
QImage renderDiagram(qreal scale = 1.0)
{
    QImage image(QSize(DiagramTable::Width, DiagramTable::Height) * scale, QImage::Format_RGB32);
    // Gray is neither red, dark nor white by the tests' measures, so a spot that was never painted
    // cannot pass for ink or for the white patch.
    image.fill(Qt::gray);
    QPainter painter(&image);
    DiagramPicture::paint(painter, QRectF(image.rect()));
    return image;
}

// The limits accept slightly blended pixels but not the soft rim of a letter: red mixed half and
// half with white is about (255, 128, 128) and is not counted.
bool isRedInk(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

// Cannot overlap with isRedInk, which needs a red part above 200 where this one needs it below
// 110. Black mixed half with white, about 128, is not counted either.
bool isDarkInk(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

} // namespace

// Runs each test row on a new session: init() builds it and cleanup() takes it down. Within a test
// the windows are reached through the program's globals Morvenland, Struktogramm and Buchinhalt,
// so nothing may use them outside that span.
class TestStructureDiagram : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<mapfixture::Session> m_session;
    // Outlives the session. It is created before it and destroyed after it, so that messages
    // raised while the session starts or closes still meet the recorder.
    std::unique_ptr<MessageRecorder> m_messages;

    // Opens the diagram through the main window's click handler, as the user does. The returned
    // pointer is good only until the diagram is closed; the global is cleared then, a copy is not.
    TStruktogramm *openDiagram()
    {
        Morvenland->Struktogramm1Click();
        // Lets pending show and layout events run, so that the positions the tests read are the
        // final ones.
        QCoreApplication::processEvents();
        return Struktogramm;
    }

    // Clicks where the user would: the widget found at the area's centre.
    void clickArea(TStruktogramm *diagram, const QRect &rect)
    {
        QWidget *hit = diagram->childAt(rect.center());
        // A failure here leaves only this helper; the calling test goes on and fails at its own
        // comparison.
        QVERIFY(hit);
        // mouseClick expects a position in the clicked widget's coordinates, while the rectangle
        // is given in those of the diagram.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(diagram, rect.center()));
    }

private slots:
    void init()
    {
        m_messages = std::make_unique<MessageRecorder>();
        m_session = std::make_unique<mapfixture::Session>();
        writeFigures(*m_session, allKeys());
        QApplication::setActiveWindow(m_session->mainWindow());
    }

    void cleanup()
    {
        // The session goes first, then settle() runs while the recorder is still there, and the
        // recorder goes last.
        m_session.reset();
        settle();
        m_messages.reset();
    }

    void areas_openTheirFiguresInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QStringList>("keys");
        for (const AreaRow &row : areaRows())
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.rect << row.keys;
    }
    void areas_openTheirFiguresInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QStringList, keys);
        TStruktogramm *diagram = openDiagram();
        auto *area = diagram->findChild<ClickArea *>(name);
        QVERIFY(area);
        QCOMPARE(area->geometry(), rect);
        // Being in the right place is not enough: a label or picture lying over the area would
        // take the click instead. The cast only gives both sides the same type for QCOMPARE.
        QCOMPARE(diagram->childAt(rect.center()), static_cast<QWidget *>(area));

        clickArea(diagram, rect);
        QCOMPARE(figureCaptions(), captionsFor(keys));
        QCOMPARE(m_messages->texts(), QStringList()); // every figure loaded
        // The figure windows belong to the diagram.
        for (QMdiSubWindow *window : figureWindows())
            QVERIFY(window->isVisible());
    }

    void labels_redWhereAClickOpensFigures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("red");
        // The expected colour follows from the key list: red if the row has at least one key,
        // black if it has none.
        for (const AreaRow &row : areaRows())
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << !row.keys.isEmpty();
    }
    void labels_redWhereAClickOpensFigures()
    {
        QFETCH(QString, name);
        QFETCH(bool, red);
        const DiagramTable::Area *area = DiagramTable::area(name);
        QVERIFY(area);
        const QImage picture = renderDiagram();
        int redPixels = 0;
        int darkPixels = 0;
        // A baseline at y 60 gives rows 50 to 60, and the first 40 pixels of the line are enough
        // to tell its colour.
        for (const DiagramTable::LabelLine &line : area->label) {
            // The ink of a line lies on and above its baseline.
            const QRect ink(line.start.x(), line.start.y() - 10, 40, 11);
            // QRect's bottom() and right() are the last pixels inside it, hence the comparison
            // with <=.
            for (int y = ink.top(); y <= ink.bottom(); ++y)
                for (int x = ink.left(); x <= ink.right(); ++x) {
                    redPixels += isRedInk(picture.pixel(x, y));
                    darkPixels += isDarkInk(picture.pixel(x, y));
                }
        }
        if (red) {
            // More than 20 pixels means real lettering and not a stray dot. The other colour must
            // be missing altogether, so no arrow or frame may run through this strip.
            QVERIFY2(redPixels > 20, qPrintable(QString::number(redPixels)));
            QCOMPARE(darkPixels, 0);
        } else {
            QVERIFY2(darkPixels > 20, qPrintable(QString::number(darkPixels)));
            QCOMPARE(redPixels, 0);
        }
    }

    void picture_drawsEveryArrowAndFrame()
    {
        const QList<DiagramTable::Arrow> arrows = DiagramTable::arrows();
        // The loop below checks only the arrows it is given, so a lost arrow would go unnoticed
        // without this count.
        QCOMPARE(arrows.size(), 27);
        for (const qreal scale : {1.0, 2.5}) {
            const QImage picture = renderDiagram(scale);
            for (const DiagramTable::Arrow &arrow : arrows) {
                const DiagramTable::Area *from = DiagramTable::area(arrow.from);
                const DiagramTable::Area *to = DiagramTable::area(arrow.to);
                QVERIFY2(from && to, qPrintable(arrow.from + QLatin1String("->") + arrow.to));
                // The line is in unscaled diagram units; the scale is applied only to the points
                // probed on it.
                const QLineF line = DiagramPicture::arrowLine(*from, *to);
                // An arrow between areas that touch or overlap could shrink to almost nothing, and
                // then the two probes below would hit the same spot.
                QVERIFY2(line.length() > 4, qPrintable(arrow.from + QLatin1String("->") + arrow.to));
                // Ink near the middle of the shaft and at the head.
                for (const qreal t : {0.5, 0.97}) {
                    const QPointF at = line.pointAt(t) * scale;
                    bool inked = false;
                    // Looks at the 3 by 3 pixels around the point to absorb rounding, and stops at
                    // the first hit so that a later pixel cannot overwrite it.
                    for (int dy = -1; dy <= 1 && !inked; ++dy)
                        for (int dx = -1; dx <= 1 && !inked; ++dx)
                            inked = isDarkInk(picture.pixel(qRound(at.x()) + dx, qRound(at.y()) + dy));
                    QVERIFY2(inked, qPrintable(QStringLiteral("%1->%2 at %3 scale %4")
                                                   .arg(arrow.from, arrow.to).arg(t).arg(scale)));
                }
            }
            // The frames' left edges are drawn, the white patch interrupts
            // the top edge under each heading.
            for (const DiagramTable::Group &group : DiagramTable::groups()) {
                // Aims at the middle of an edge one unit wide: a left edge at 40 and a scale of
                // 2.5 give 101.25, so column 101, halfway down the frame.
                const QPoint leftEdge(qRound(group.frame.left() * scale + 0.5 * scale),
                                      qRound((group.frame.top() + group.frame.height() / 2) * scale));
                bool inked = false;
                for (int dx = -1; dx <= 1; ++dx)
                    inked = inked || isDarkInk(picture.pixel(leftEdge.x() + dx, leftEdge.y()));
                QVERIFY2(inked, qPrintable(group.heading));
                // Two units left of the heading and half a unit below the frame's top, where the
                // edge would run if it were not interrupted. Exact white rules out both the edge
                // and the gray fill.
                const QPoint underHeadingStart(qRound((group.headingStart.x() - 2) * scale),
                                               qRound((group.frame.top() + 0.5) * scale));
                QCOMPARE(picture.pixel(underHeadingStart), QColor(Qt::white).rgb());
            }
        }
    }

    void clickBetweenAreas_doesNothing()
    {
        // A second window is needed, as the stacking order of a single one could not change.
        Morvenland->Buchinhalt1Click();
        TStruktogramm *diagram = openDiagram();
        const QList<QMdiSubWindow *> before = Morvenland->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        const QPoint empty(20, 20);
        QCOMPARE(diagram->childAt(empty), static_cast<QWidget *>(diagram->backimage));
        QTest::mouseClick(diagram->backimage, Qt::LeftButton, {}, empty);
        // A second point, inside the diagram but also outside the areas listed above.
        QTest::mouseClick(diagram->backimage, Qt::LeftButton, {}, QPoint(330, 180));
        QCOMPARE(figureWindows().size(), 0);
        QCOMPARE(Morvenland->mdiArea()->subWindowList(QMdiArea::StackingOrder), before);
    }

    void blackLabel_sendsTheDiagramBack()
    {
        Morvenland->Buchinhalt1Click();
        TStruktogramm *diagram = openDiagram();
        QMdiSubWindow *window = TMorvenland::subWindowOf(diagram);
        // StackingOrder lists the windows from the back to the front, so last() is the front-most
        // and first() the one furthest behind.
        QCOMPARE(Morvenland->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), window);
        QTest::mouseClick(diagram->lw1, Qt::LeftButton);
        QCOMPARE(Morvenland->mdiArea()->subWindowList(QMdiArea::StackingOrder).first(), window);
        QCOMPARE(figureWindows().size(), 0);
    }

    // Sent behind by a black label, the diagram hands the activation to the
    // window now in front; a click on its picture or its title bar makes it
    // the active, front-most window again.
    void blackLabel_handsActivationOn_data()
    {
        QTest::addColumn<QString>("clickOn");
        QTest::newRow("picture") << QStringLiteral("picture");
        QTest::newRow("title bar") << QStringLiteral("title bar");
    }
    void blackLabel_handsActivationOn()
    {
        QFETCH(QString, clickOn);
        Morvenland->Buchinhalt1Click();
        QMdiSubWindow *browser = TMorvenland::subWindowOf(Buchinhalt);
        TStruktogramm *diagram = openDiagram();
        QMdiSubWindow *window = TMorvenland::subWindowOf(diagram);
        // Side by side, so that the user can reach both.
        window->move(0, 0);
        browser->move(window->frameGeometry().right() + 10, 0);
        QCOMPARE(Morvenland->activeChild(), window);

        // "Kosten / Erlöse" is black.
        QWidget *top = Morvenland;
        // The click goes to the native window instead of the label, so that Qt finds the widget
        // itself and activates the sub-window under the pointer as it would for the user.
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, diagram->mapTo(top, diagram->lw1->geometry().center()));
        QCOMPARE(figureWindows().size(), 0);
        QCOMPARE(Morvenland->mdiArea()->subWindowList(QMdiArea::StackingOrder).first(), window);
        QVERIFY(Morvenland->activeChild() != window);
        QCOMPARE(Morvenland->activeChild(), browser);

        if (clickOn == QLatin1String("picture")) {
            const QPoint empty(20, 20);
            QCOMPARE(diagram->childAt(empty), static_cast<QWidget *>(diagram->backimage));
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, diagram->mapTo(top, empty));
        } else {
            clickTitleBar(window, QStyle::SC_TitleBarLabel);
        }
        QCOMPARE(Morvenland->activeChild(), window);
        QCOMPARE(Morvenland->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), window);
        QCOMPARE(figureWindows().size(), 0);
    }

    void bodenabtrag_opensFourWindowsInACascade()
    {
        TStruktogramm *diagram = openDiagram();
        // Read before the click, because opening figures moves the next position on. The four
        // windows are then expected 0, 30, 60 and 90 pixels from here in both directions.
        const QPoint origin(Morvenland->nextMapLeft, Morvenland->nextMapTop);
        QTest::mouseClick(diagram->bo3, Qt::LeftButton);
        QCOMPARE(figureCaptions(), captionsFor({"524", "525", "526", "539"}));
        const QList<QMdiSubWindow *> windows = figureWindows();
        for (int i = 0; i < windows.size(); ++i)
            QCOMPARE(windows.at(i)->pos(), origin + QPoint(30 * i, 30 * i));
        // In front of the diagram, which went to the back.
        const QList<QMdiSubWindow *> stacking = Morvenland->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stacking.first(), TMorvenland::subWindowOf(diagram));
    }

    void nSaldoTwice_opensSixWindows()
    {
        TStruktogramm *diagram = openDiagram();
        QTest::mouseClick(diagram->bo1, Qt::LeftButton);
        // The second click reaches the area although the diagram now lies behind, as it is sent
        // straight to the widget. Figures already open are opened once more, not reused.
        QTest::mouseClick(diagram->bo1, Qt::LeftButton);
        QCOMPARE(figureCaptions(), captionsFor({"5311", "5312", "5313", "5311", "5312", "5313"}));
    }

    void keyboard_tabToAnAreaAndPressEnter()
    {
        TStruktogramm *diagram = openDiagram();
        // TabFocus lets the Tab key reach the area while a mouse click does not give it the focus.
        QCOMPARE(diagram->kl2->focusPolicy(), Qt::TabFocus);
        QCOMPARE(diagram->kl2->accessibleName(), QStringLiteral("Gebietsniederschlag"));
        QCOMPARE(diagram->bi2->accessibleName(), QStringLiteral("Gefährdungs potential"));
        QTest::keyClick(diagram->kl2, Qt::Key_Return);
        // Retries while events are processed, so the figure need not be open the moment keyClick
        // returns.
        QTRY_COMPARE(figureCaptions(), captionsFor({"421"}));
    }

    void creation_centresWindowAndCascade()
    {
        // Any count but zero would do: it shows below that creating the diagram leaves the number
        // of open maps alone.
        Morvenland->mapCount = 3;
        TStruktogramm *diagram = openDiagram();
        QMdiSubWindow *window = TMorvenland::subWindowOf(diagram);
        QCOMPARE(window->windowTitle(), QStringLiteral("Struktogramm"));
        QCOMPARE(diagram->size(), QSize(632, 443));
        QCOMPARE(window->minimumSize(), window->maximumSize()); // fixed size
        const QSize screen = Morvenland->screen()->geometry().size();
        const QSize outer = window->frameGeometry().size();
        // With a screen 1000 wide and a frame 640 wide this is 180 + 30 = 210. The height takes
        // off 20 more before halving: 800 and 480 give 150 + 30 = 180.
        QCOMPARE(Morvenland->nextMapLeft, (screen.width() - outer.width()) / 2 + 30);
        QCOMPARE(Morvenland->nextMapTop, (screen.height() - outer.height() - 20) / 2 + 30);
        QCOMPARE(int(Morvenland->mapCount), 3);
        // Unlike the cascade, the window itself is kept from starting left of or above the area
        // when the screen is smaller than its frame.
        QCOMPARE(window->pos(), QPoint(qMax(0, (screen.width() - outer.width()) / 2),
                                       qMax(0, (screen.height() - outer.height()) / 2)));
        // Takes the made-up count back before the session is closed.
        Morvenland->mapCount = 0;
    }

    void singleWindow_shownAgainNewAfterClosingResetsCascade()
    {
        TStruktogramm *first = openDiagram();
        const QPoint centred(Morvenland->nextMapLeft, Morvenland->nextMapTop);
        // A value that centring would overwrite, so that a second call which set the cascade anew
        // would show.
        Morvenland->nextMapLeft = 7;
        Morvenland->Struktogramm1Click();
        QCOMPARE(Struktogramm.data(), first);
        QCOMPARE(countChildren<TStruktogramm>(), 1);
        QCOMPARE(Morvenland->nextMapLeft, 7); // showing again leaves the cascade alone
        TMorvenland::subWindowOf(first)->close();
        settle();
        // The global must be empty after closing, or the next call would show the old window
        // instead of creating one that centres the cascade.
        QVERIFY(!Struktogramm);
        QVERIFY(openDiagram());
        QCOMPARE(QPoint(Morvenland->nextMapLeft, Morvenland->nextMapTop), centred);
    }

    void closingTheDiagram_closesItsFigures()
    {
        TStruktogramm *diagram = openDiagram();
        const int countBefore = Morvenland->mapCount;
        const QPoint origin(Morvenland->nextMapLeft, Morvenland->nextMapTop);
        QTest::mouseClick(diagram->bo3, Qt::LeftButton);
        QTest::mouseClick(diagram->ln1, Qt::LeftButton);
        // Four figures from bo3 and two from ln1.
        QCOMPARE(figureWindows().size(), 6);
        TMorvenland::subWindowOf(diagram)->close();
        settle();
        QCOMPARE(figureWindows().size(), 0);
        // Figures closed along with the diagram have to give back their share of the count and the
        // cascade, as if they had never been opened.
        QCOMPARE(int(Morvenland->mapCount), countBefore);
        QCOMPARE(QPoint(Morvenland->nextMapLeft, Morvenland->nextMapTop), origin);
    }
};

QTEST_MAIN(TestStructureDiagram)
#include "test_structure_diagram.moc"
