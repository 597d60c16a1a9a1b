// Two figure windows compared in one map: chosen through the button beside
// the toolbar, the map's pixels left and right of the divider checked
// against each figure's window, the divider moved by mouse and keys, the
// legends, the cursor text, the end both ways, and paper and files.
#include "MapFixture.h"

#include "ComparedLegend.h"
#include "FigureChoiceDialog.h"
#include "FigureComparer.h"
#include "FigureComparison.h"
#include "MapSheet.h"
#include "MapSheetWriter.h"
#include "OverlayCheckBox.h"
#include "Swatch.h"
#include "SwipeDivider.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace mapfixture;

namespace {

// The colours are those writeGeoTiff puts in its palette, so each pixel of either figure has a
// legend row. The two legends differ only in the names, which shows whose legend a text was taken
// from.
const QByteArray kLegendA("1 230 230 160 Acker\r\n2 40 140 40 Wiese\r\n3 60 90 220 Teich\r\n4 200 60 50 Dorf\r\n");
const QByteArray kLegendB("1 230 230 160 Brache\r\n2 40 140 40 Weide\r\n3 60 90 220 See\r\n4 200 60 50 Hof\r\n");

// Needs the pdftotext tool on the path. The result is empty if it cannot be started or does not
// finish within a minute. simplified() turns each run of spaces and line breaks into one space, so
// the expected texts match however the page is laid out.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// Sent straight to the widget, so it has been handled when this returns. It carries the buttons
// held down, which QTest::mouseMove has no argument for and a drag needs.
void sendMove(QWidget *w, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Pixels that differ in the columns [from, to), rows `top` down, away from
// the edge where a map with the focus draws its frame.
int differing(const QImage &a, const QImage &b, int from, int to, int top = 0)
{
    constexpr int kEdge = 3;
    int n = 0;
    // Both images need the same size, as the bounds come from `a` alone. A `top` below 3 is raised
    // to 3, and `to` is cut at the right edge. Alpha is forced to opaque on both sides, so only
    // the visible colours count.
    for (int y = std::max(kEdge, top); y < a.height() - kEdge; ++y)
        for (int x = std::max(kEdge, from); x < std::min(to, a.width() - kEdge); ++x)
            n += (a.pixel(x, y) | 0xff000000u) != (b.pixel(x, y) | 0xff000000u);
    return n;
}

// Chooses `action` in the map's context menu, as a right click opens it.
void chooseInContextMenu(TMap *map, QAction *action)
{
    // The timer starts before the event is sent because the click has to come while sendEvent is
    // still busy with the open menu: the timer and the references it captured end with this
    // function.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the click, since the chosen action may run an event loop of its own in
        // which the timer would fire again.
        poll.stop();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    });
    poll.start();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(60, 60), map->mapToGlobal(QPoint(60, 60)));
    QApplication::sendEvent(map, &menuEvent);
}

} // namespace

// Each test gets a new session and message recorder. In all of them A is the window that compares
// and B the one compared with; most start with openBoth() and then compareThroughButton(), in that
// order, since the second needs A's window and expects B to be on offer.
class TestCompareWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void comparisonTexts_data();
    void comparisonTexts();

    void buttonComparesWithChosenWindow();
    void dividerByMouseAndKeysInTheWindow();
    void legendTabShowsBothLegends();
    void cursorTextNamesTheClassUnderIt();
    void endedByCommandAndByClosingTheOther();
    void withoutOtherWindowSaysSo();
    void printedPdfHoldsBothCaptionsAndLegends();
    void exportedSheetHoldsBothCaptionsAndLegends();

private:
    // Opens A ("611") and B ("612") and grabs each map alone.
    void openBoth();
    // Compares A with B through the button and the choice dialog.
    void compareThroughButton();
    bool sidesAsAlone();

    std::unique_ptr<Session> m_session;
    std::unique_ptr<MessageRecorder> m_messages;
    TPictView *m_a = nullptr;
    TPictView *m_b = nullptr;
    // Taken before any comparison starts. They serve as references only while the map keeps its
    // size, extent and overlays, so a test that pans or switches a layer cannot use sidesAsAlone()
    // afterwards.
    QImage m_aloneA, m_aloneB;
};

// The recorder comes first, so it is in place while the main window starts.
void TestCompareWindows::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_session = std::make_unique<Session>();
    QVERIFY(Morvenland);
    Morvenland->resize(1600, 1000);
    m_session->writeFigure(QStringLiteral("611"), true, kLegendA, figureText(QStringLiteral("Abb. CD.6.1.1"), 30));
    // No image here, because B's raster is written separately below. It covers 24000 to 54000
    // across and 60000 down to 24000, inside A's region, and its 23 by 31 pixels do not line up
    // with A's 40 by 30.
    m_session->writeFigure(QStringLiteral("612"), false, kLegendB, figureText(QStringLiteral("Abb. CD.6.1.2"), 30));
    // Another region and resolution: the compared figure lies in the shared
    // map coordinates, with no data around it.
    QVERIFY(writeGeoTiff(m_session->programDir() + QStringLiteral("data/tifs/abb612.tif"),
                         MapRectangle{24000, 60000, 30000, 36000}, 23, 31));
}

// The session ends first, so the recorder is still there while the windows close. The view
// pointers are cleared so that none outlives the windows it named.
void TestCompareWindows::cleanup()
{
    m_session.reset();
    m_messages.reset();
    m_a = m_b = nullptr;
}

void TestCompareWindows::openBoth()
{
    m_a = TPictView::open(Morvenland, QStringLiteral("611"));
    m_b = TPictView::open(Morvenland, QStringLiteral("612"));
    QTest::qWait(10);
    // The boundary (a filled area in this data) off, the roads on, in both.
    for (TPictView *view : {m_a, m_b}) {
        view->TabPages->setCurrentWidget(view->Tab2);
        // A click toggles, so this relies on the boundary starting switched on and the roads
        // switched off; the check below confirms the outcome. The click goes near the left edge,
        // where the indicator is, as the middle of a wide box can lie beyond its text.
        for (QCheckBox *box : {static_cast<QCheckBox *>(view->cbGren), static_cast<QCheckBox *>(view->cbStra)})
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        QVERIFY(!view->cbGren->isChecked() && view->cbStra->isChecked());
    }
    // differing() reads both images by the same coordinates, so the maps have to be equally large.
    QCOMPARE(m_a->Map->size(), m_b->Map->size());
    m_aloneA = m_a->Map->grab().toImage();
    m_aloneB = m_b->Map->grab().toImage();
    if (qEnvironmentVariableIsSet("GELVO_KEEP_OUTPUT")) {
        m_aloneA.save(QStringLiteral("/tmp/aloneA.png"));
        m_aloneB.save(QStringLiteral("/tmp/aloneB.png"));
    }
    // Without a clear difference between the two maps, sidesAsAlone() would pass whichever figure
    // was drawn on a side.
    QVERIFY(differing(m_aloneA, m_aloneB, 0, m_aloneA.width()) > 1000);
}

void TestCompareWindows::compareThroughButton()
{
    QStringList offered;
    // Set up before the click, because the dialog is modal and has to be answered while the click
    // is still being handled.
    answerNextModal([&offered](QWidget *modal) {
        auto *dialog = qobject_cast<FigureChoiceDialog *>(modal);
        if (!dialog)
            return;
        for (int i = 0; i < dialog->FigureList->count(); ++i)
            offered.append(dialog->FigureList->item(i)->text());
        // The row of B, by the keyboard, then Enter.
        const QList<QListWidgetItem *> found = dialog->FigureList->findItems(QStringLiteral("Abb. CD.6.1.2"), Qt::MatchExactly);
        // If B is missing from the list, the dialog is still answered rather than left open, and
        // the comparison of `offered` below shows what was there.
        if (!found.isEmpty())
            dialog->FigureList->setCurrentItem(found.first());
        QTest::keyClick(dialog->FigureList, Qt::Key_Return);
    });
    QTest::mouseClick(m_a->Comparer->CompareBtn, Qt::LeftButton);
    // The comparison may start a little after the click returns, so this waits for it. The list
    // then has to hold B alone: A must not be offered to itself.
    QTRY_VERIFY(m_a->Map->comparing());
    QCOMPARE(offered, QStringList{QStringLiteral("Abb. CD.6.1.2")});
}

// Left of the divider the map has to equal A alone, right of it B alone. A strip of one handle
// width on both sides of the divider is left out, since the divider is drawn there, and on the
// right the first 30 rows as well.
bool TestCompareWindows::sidesAsAlone()
{
    const QImage shown = m_a->Map->grab().toImage();
    const int x = qRound(m_a->Map->dividerX());
    const int band = int(mapctl::SwipeDivider::kHandleWidth);
    const int left = differing(shown, m_aloneA, 0, x - band);
    const int right = differing(shown, m_aloneB, x + band, shown.width(), 30);
    // The caller's check would only report false; the counts tell which side went wrong.
    if (left || right)
        qWarning("divider at %d: %d differ left, %d right", x, left, right);
    return left == 0 && right == 0;
}

// What the comparison says, without any window.
void TestCompareWindows::comparisonTexts_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("classLine");
    // This colour is a class in both figures, "Wiese" in A and "Weide" in B, so the expected text
    // shows that the compared figure's legend is the one asked. The second row has the colour of
    // "See" at alpha 128 and still has to find it. With no matching class only the caption
    // remains, in brackets.
    QTest::newRow("a row's colour") << qRgb(40, 140, 40) << QStringLiteral("Weide (Abb. B)");
    QTest::newRow("alpha left aside") << qRgba(60, 90, 220, 128) << QStringLiteral("See (Abb. B)");
    QTest::newRow("no row's colour") << qRgb(1, 2, 3) << QStringLiteral("(Abb. B)");
}

void TestCompareWindows::comparisonTexts()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, classLine);
    // Some names have spaces around them on purpose: the texts expected below have them trimmed.
    FigureComparison::Figure own{QStringLiteral("1"), QStringLiteral("Abb. A"), QString(),
                                 {{QColor(40, 140, 40), QStringLiteral(" Wiese")}}};
    FigureComparison::Figure other{QStringLiteral("2"), QStringLiteral("Abb. B"), QString(),
                                   {{QColor(40, 140, 40), QStringLiteral(" Weide")},
                                    {QColor(60, 90, 220), QStringLiteral(" See ")}}};
    // A default comparison stands for "not comparing": inactive, and with nothing to print.
    QVERIFY(!FigureComparison().active());
    QCOMPARE(FigureComparison().printLines(), QStringList());
    const FigureComparison comparison(own, other);
    QVERIFY(comparison.active());
    QCOMPARE(comparison.comparedClassLine(colour), classLine);
    QCOMPARE(FigureComparison::classOf(comparison.own(), qRgb(40, 140, 40)), QStringLiteral("Wiese"));
    QCOMPARE(comparison.printLines(),
             (QStringList{QStringLiteral("Verglichen mit Abb. B"), QStringLiteral("Legende Abb. A: Wiese"),
                          QStringLiteral("Legende Abb. B: Weide, See")}));
}

void TestCompareWindows::buttonComparesWithChosenWindow()
{
    openBoth();
    // An icon-only button with a German tooltip and accessible name.
    QToolButton *button = m_a->Comparer->CompareBtn;
    QVERIFY(button->isVisible());
    QCOMPARE(button->toolTip(), QStringLiteral("Vergleichen mit einer anderen offenen Karte"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Vergleichen mit einer anderen offenen Karte"));
    QVERIFY(!button->geometry().intersects(m_a->ToolBar->geometry()));
    QVERIFY(!button->geometry().intersects(m_a->Map->geometry()));

    compareThroughButton();
    QVERIFY(m_a->Comparer->comparedWindow() == m_b);
    QCOMPARE(m_a->Map->comparedCaption(), QStringLiteral("Abb. CD.6.1.2"));
    QVERIFY(m_b->isVisible());
    // Comparing goes one way: A shows B's figure, while B's own map does not take part.
    QVERIFY(!m_b->Map->comparing());
    QVERIFY(sidesAsAlone());
    QVERIFY(button->isChecked());
    // Both windows stay as they were otherwise: B's own map is untouched.
    QCOMPARE(differing(m_b->Map->grab().toImage(), m_aloneB, 0, m_aloneB.width()), 0);

    // The compared side lies under this window's overlays: roads switched
    // off here leave them off on both sides, as B shows without them.
    m_a->TabPages->setCurrentWidget(m_a->Tab2);
    // openBoth() left the roads on in both windows; from here they are off in A only.
    QTest::mouseClick(m_a->cbStra, Qt::LeftButton, Qt::NoModifier, QPoint(8, m_a->cbStra->height() / 2));
    QVERIFY(!m_a->cbStra->isChecked());
    const QImage shown = m_a->Map->grab().toImage();
    const int right = qRound(m_a->Map->dividerX()) + int(mapctl::SwipeDivider::kHandleWidth);
    // B's reference still has roads, so a difference is required here. If there were none, the
    // compared side would have kept B's overlays instead of following A's switches.
    QVERIFY(differing(shown, m_aloneB, right, shown.width(), 30) > 0);
    m_b->TabPages->setCurrentWidget(m_b->Tab2);
    QTest::mouseClick(m_b->cbStra, Qt::LeftButton, Qt::NoModifier, QPoint(8, m_b->cbStra->height() / 2));
    const QImage withoutRoads = m_b->Map->grab().toImage();
    // The same grab of A is used again: once B's roads are off too, its compared side has to match
    // B exactly.
    QCOMPARE(differing(shown, withoutRoads, right, shown.width(), 30), 0);
}

void TestCompareWindows::dividerByMouseAndKeysInTheWindow()
{
    openBoth();
    compareThroughButton();
    TMap *map = m_a->Map;
    // Kept to tell moving the divider from panning: the extent has to survive both the drag and
    // Ctrl+Right, and to change only with the plain arrow key.
    const MapRectangle before = map->Extent();
    const int y = map->height() / 2 + 40;
    // The press has to land on the divider to take hold of it, and the move has to carry the held
    // button to count as a drag.
    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, QPoint(qRound(map->dividerX()), y));
    sendMove(map, QPointF(100, y), Qt::LeftButton);
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, QPoint(100, y));
    // The divider is kept as a fraction of the map's width, not in pixels: at column 100 of a map
    // 800 wide it would be 0.125.
    QCOMPARE(map->divider(), 100.0 / map->width());
    QVERIFY(sidesAsAlone());
    // Ctrl+Right moves the divider; the map does not pan.
    map->setFocus();
    QTest::keyClick(map, Qt::Key_Right, Qt::ControlModifier);
    QVERIFY(map->divider() > 100.0 / map->width());
    QVERIFY(sameExtent(map->Extent(), before));
    QVERIFY(sidesAsAlone());
    // Right alone still pans.
    QTest::keyClick(map, Qt::Key_Right);
    QVERIFY(!sameExtent(map->Extent(), before));
}

void TestCompareWindows::legendTabShowsBothLegends()
{
    openBoth();
    ComparedLegend *legend = m_a->Comparer->Legend;
    // isHidden() asks for the widget's own state and so works whichever tab is in front.
    // isVisible() below also needs the parents to be visible, hence the switch to the legend tab
    // before it.
    QVERIFY(legend->isHidden());
    compareThroughButton();
    m_a->TabPages->setCurrentWidget(m_a->Tab1);
    QVERIFY(legend->isVisible());
    QCOMPARE(legend->caption()->text(), QStringLiteral("Abb. CD.6.1.2"));
    QStringList labels;
    for (QLabel *label : legend->labels())
        labels.append(label->text().trimmed());
    QCOMPARE(labels, (QStringList{"Brache", "Weide", "See", "Hof"}));
    // Index 2 is the third row of kLegendB, "See", with the colour 60 90 220.
    QCOMPARE(legend->swatches().at(2)->color(), QColor(60, 90, 220));
    // Below the own legend, above the scale text, on the legend tab.
    QCOMPARE(legend->parentWidget(), m_a->Tab1);
    QVERIFY(legend->y() > m_a->Shape[3]->geometry().bottom());
    QVERIFY(legend->geometry().bottom() < m_a->mstab->y());
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_a->legtxt[size_t(i)]->isVisible());
}

void TestCompareWindows::cursorTextNamesTheClassUnderIt()
{
    openBoth();
    compareThroughButton();
    TMap *map = m_a->Map;
    // Set explicitly, so that the points below fall on known sides whatever the initial position
    // is; the check after them confirms it.
    map->setDivider(0.5);
    // Left: a point of A's figure; right: a point of B's figure.
    const QPointF left = map->mapPointToPixel(20000, 30000);
    // x = 50000 lies within B's 24000 to 54000 and y = 40000 within its 24000 to 60000, so B has a
    // pixel here. The point on the left, at x = 20000, lies outside B, so only A can name a class
    // there.
    const QPointF right = map->mapPointToPixel(50000, 40000);
    QVERIFY(left.x() < map->dividerX() && right.x() > map->dividerX());
    // No button is held, so this is plain hovering and does not drag the divider.
    sendMove(map, left, Qt::NoButton);
    const QString ownText = m_a->cursorText();
    // By the raster's pattern the point is in column 3, row 21 of A: 0 + 5 blocks, modulo 4, gives
    // value 1, "Wiese". Any name of A's legend is accepted, since the test asks which legend was
    // used; B's names do not occur in it.
    QVERIFY2(ownText.contains(QRegularExpression(QStringLiteral("\\n(Acker|Wiese|Teich|Dorf)$"))), qPrintable(ownText));
    sendMove(map, right, Qt::NoButton);
    const QString otherText = m_a->cursorText();
    QVERIFY2(otherText.contains(QRegularExpression(QStringLiteral("\\n(Brache|Weide|See|Hof) \\(Abb\\. CD\\.6\\.1\\.2\\)$"))),
             qPrintable(otherText));
    QVERIFY(otherText.startsWith(QStringLiteral("Rechtswert 50000 m, Hochwert 40000 m")));
    // Right of the divider where B has no data: nothing to name.
    sendMove(map, map->mapPointToPixel(60000, 20000), Qt::NoButton);
    // (60000, 20000) is outside B's raster but inside A's. The empty text shows that the cursor
    // does not fall back to A's class on the compared side.
    QCOMPARE(m_a->cursorText(), QString());
}

void TestCompareWindows::endedByCommandAndByClosingTheOther()
{
    openBoth();
    compareThroughButton();
    // "Vergleich beenden" in the map's context menu.
    QVERIFY(m_a->Map->actions().contains(m_a->Comparer->CompareEnd));
    QVERIFY(m_a->Comparer->CompareEnd->isEnabled());
    chooseInContextMenu(m_a->Map, m_a->Comparer->CompareEnd);
    QTRY_VERIFY(!m_a->Map->comparing());
    QVERIFY(m_a->Comparer->Legend->isHidden());
    QVERIFY(!m_a->Comparer->CompareEnd->isEnabled());
    // Compared over the full width, without leaving out a strip, so a divider still drawn would be
    // noticed.
    QCOMPARE(differing(m_a->Map->grab().toImage(), m_aloneA, 0, m_aloneA.width()), 0);

    // "Vergleichen mit..." in the context menu starts it again; closing B
    // ends it.
    answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
    // The dialog is accepted as it opens, without choosing a row; with B the only other window,
    // that has to be enough to start the comparison again.
    chooseInContextMenu(m_a->Map, m_a->Comparer->CompareWith);
    QTRY_VERIFY(m_a->Map->comparing());
    // B is not used after this, as the window may be deleted once it is closed. The end of the
    // comparison may follow later, so the next line waits for it.
    QVERIFY(m_b->subWindow()->close());
    QTRY_VERIFY(!m_a->Map->comparing());
    QVERIFY(m_a->Comparer->Legend->isHidden());
    QCOMPARE(differing(m_a->Map->grab().toImage(), m_aloneA, 0, m_aloneA.width()), 0);
    // Neither way of ending may bring up a message.
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestCompareWindows::withoutOtherWindowSaysSo()
{
    // Only A is opened, so there is nothing to compare with and openBoth() cannot be used.
    m_a = TPictView::open(Morvenland, QStringLiteral("611"));
    QTest::mouseClick(m_a->Comparer->CompareBtn, Qt::LeftButton);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Es ist keine andere Karte geöffnet, mit der verglichen werden kann.")});
    QVERIFY(!m_a->Map->comparing());
    // The button is checkable, so the click alone would leave it pressed; it has to be released
    // when no comparison starts.
    QVERIFY(!m_a->Comparer->CompareBtn->isChecked());
}

void TestCompareWindows::printedPdfHoldsBothCaptionsAndLegends()
{
    openBoth();
    compareThroughButton();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vergleich.pdf"));
    // Format and file name are set on the window's own printer before the print button is clicked,
    // so the accepted dialog prints into the file.
    m_a->printer()->setOutputFormat(QPrinter::PdfFormat);
    m_a->printer()->setOutputFileName(pdf);
    answerNextModal([](QWidget *modal) {
        if (qobject_cast<QPrintDialog *>(modal))
            static_cast<QDialog *>(modal)->accept();
    });
    // A click needs a widget, and the action's button belongs to the toolbar. The file is read
    // straight afterwards, so printing has to be complete when the click returns.
    QTest::mouseClick(m_a->ToolBar->widgetForAction(m_a->PrintBtn), Qt::LeftButton);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Abb. CD.6.1.1 aus")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Verglichen mit Abb. CD.6.1.2")));
    QVERIFY(text.contains(QStringLiteral("Legende Abb. CD.6.1.1: Acker, Wiese, Teich, Dorf")));
    QVERIFY(text.contains(QStringLiteral("Legende Abb. CD.6.1.2: Brache, Weide, See, Hof")));
}

void TestCompareWindows::exportedSheetHoldsBothCaptionsAndLegends()
{
    openBoth();
    compareThroughButton();
    // Taken while the comparison runs, so it carries the compared caption and the four rows of
    // kLegendB.
    const MapSheet sheet = MapSheet::ofWindow(*m_a);
    QCOMPARE(sheet.comparedCaption, QStringLiteral("Abb. CD.6.1.2"));
    QCOMPARE(sheet.comparedLegend.size(), 4);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("blatt.pdf"));
    QVERIFY(MapSheetWriter::write(sheet, pdf, MapSheetWriter::Format::Pdf));
    const QString text = pdfText(pdf);
    // Each text is looked for separately, so the order on the page and the line breaks between
    // them do not matter.
    for (const QString &expected : {QStringLiteral("Abb. CD.6.1.1"), QStringLiteral("Verglichen mit Abb. CD.6.1.2"),
                                    QStringLiteral("Legende Abb. CD.6.1.1"), QStringLiteral("Legende Abb. CD.6.1.2"),
                                    QStringLiteral("Acker"), QStringLiteral("Dorf"), QStringLiteral("Brache"),
                                    QStringLiteral("Hof")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" | ") + text));

    // The PNG: below the map, the compared legend's rows under the own
    // ones: the legend area holds twice as many swatches as one legend.
    const QString png = dir.filePath(QStringLiteral("blatt.png"));
    QVERIFY(MapSheetWriter::write(sheet, png, MapSheetWriter::Format::Png, 150));
    QImage page(png);
    QVERIFY(!page.isNull());
    // The same sheet without the compared figure gives the number of swatch rows that one legend
    // produces at this resolution.
    MapSheet single = sheet;
    single.comparedCaption.clear();
    single.comparedLegend.clear();
    const QString alone = dir.filePath(QStringLiteral("einzeln.png"));
    QVERIFY(MapSheetWriter::write(single, alone, MapSheetWriter::Format::Png, 150));
    auto swatchRows = [](const QImage &image, const MapSheet &of, QColor colour) {
        // Rows below the map that hold the swatch colour.
        int rows = 0;
        // Converts the map's lower edge from sheet units to pixels at 150 dpi, which has to match
        // the resolution passed to write(). The map contains the swatch colours itself, so
        // counting must start below it; the 2 extra rows allow for rounding.
        const int below = int(of.mapArea().bottom() * 150 / MapSheet::kUnitsPerInch) + 2;
        for (int y = below; y < image.height(); ++y) {
            bool found = false;
            // Only the left half is searched, and the first hit ends the row, so a row counts once
            // however wide the swatch is.
            for (int x = 0; x < image.width() / 2 && !found; ++x)
                found = (image.pixel(x, y) | 0xff000000u) == colour.rgb();
            rows += found;
        }
        return rows;
    };
    // The third row in both legends has this colour, so the comparing sheet has to show it twice.
    const QColor teich(60, 90, 220);
    const int once = swatchRows(QImage(alone), single, teich);
    // Makes sure the single sheet really shows a swatch; with none found, the comparison below
    // would hold for any page.
    QVERIFY(once > 5);
    // Two rows of tolerance for rounding at the swatch edges: if one legend gives 12 rows, both
    // together need at least 22.
    QVERIFY2(swatchRows(page, sheet, teich) >= 2 * once - 2, qPrintable(QString::number(once)));
}

// The test class is declared in this .cpp, so the code moc generates for it has to be included at
// the end, after the class is known.
QTEST_MAIN(TestCompareWindows)
#include "test_compare_windows.moc"
