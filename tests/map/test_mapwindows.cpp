// Map windows together: layout and printing of a figure window, extent
// synchronisation through the main window, the overview window and its
// extent file, and that nothing paints or writes while the program is idle.
#include "MapFixture.h"

#include "BookData.h"
#include "ExtentFile.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "OverlayCheckBox.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"
#include "Tx_View.h"
#include "WorkingDir.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QtEndian>
#include <QtTest>
#include <QWheelEvent>

#include <cmath>

using namespace mapfixture;

// Runs the program in a fresh Session for each test and acts on its windows by mouse, keys or
// direct calls. A window's new extent travels through syncExt() into sharedExtent, the overview's
// text and its x.shp, and, while sync is checked, into the other map windows; the tests compare
// these ends with one another. setExtent() alone is no report, so a test that sets an extent by
// hand calls syncExt() when the others have to hear of it. Paints are queued, so counts are read
// after settle(). The printing tests run pdftotext, pdfimages and pdfinfo, and MapRectangle is
// registered here so that data rows can carry it.
Q_DECLARE_METATYPE(MapRectangle)

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The counter starts with the filter, so tests build it only after the windows have settled.
    // Qt drops the filter when the counter is destroyed, which lets a local counter go before its
    // widget does.
    explicit PaintCounter(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    // Public so that a test can set it back to zero between two phases, as
    // paints_eachReportPaintsEachWindowOnce() does.
    int count = 0;

protected:
    // A child widget gets paint events of its own, which are not counted here: a counter on a
    // figure window says nothing about its Map, which needs a second counter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++count;
        // Passing the event on is essential: returning true would swallow the very paint that was
        // counted.
        return false;
    }

private:
    // Not owned, and after the constructor only compared as a pointer.
    QWidget *m_widget;
};

// The whole file at once. A missing or unreadable file gives an empty array, so a caller that
// reads at fixed offsets needs the file to be there and long enough.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The text of one page of a PDF file.
QString pdfText(const QString &path, int page)
{
    QProcess process;
    // The same number after -f and -l limits the output to one page, -layout keeps the lines in
    // their printed places, and the last dash sends the text to standard output, where it is read
    // below.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                QStringLiteral("-l"), QString::number(page), path,
                                                QStringLiteral("-")});
    // Also false when the tool cannot be started. The empty text then fails the caller's check
    // that the page has lines.
    if (!process.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The images on one page of a PDF file.
int pdfImageCount(const QString &path, int page)
{
    QProcess process;
    // With three images the tool prints five lines, and 5 - 2 gives 3; a page without images
    // leaves the header alone and gives 0.
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), QString::number(page),
                                                QStringLiteral("-l"), QString::number(page), path});
    // -1 differs from a true count of 0, so a tool that did not run cannot pass for a page without
    // images, nor for one with some.
    if (!process.waitForFinished(20000))
        return -1;
    // A header of two lines, then one line per image.
    return int(QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size()) - 2;
}

// Moves a sub-window so that windows of the test do not overlap: a repaint
// of one must not paint another.
void place(QMdiSubWindow *window, int left, int top)
{
    // Typical places are 300 and 950 across and 500 down: the overview is 280 wide, a figure
    // window 633 by 452, so one at 300 ends at 933 and at 452, with a few pixels left for the
    // frame.
    window->move(left, top);
}

// Spins the event loop, because window states, layouts and paints take effect there and not in the
// call that asked for them. A longer wait is used where a late second paint has to show itself.
void settle(int ms = 50)
{
    QTest::qWait(ms);
    QCoreApplication::processEvents();
}

// Built by hand so that a row can set the angle and the pixel distance independently. sendEvent()
// delivers at once, so the caller may check the extent on the next line; `at` is in the
// coordinates of the widget.
void sendWheel(QWidget *w, QPointF at, QPoint angle, QPoint pixels)
{
    QWheelEvent e(at, w->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

// `extent` zoomed by `factor` about the map point shown at `pixel` of a map
// `side` pixels wide and high: that point stays at that pixel.
MapRectangle zoomedAbout(const MapRectangle &extent, int side, QPointF pixel, double factor)
{
    // One scale serves both axes, so the map must be square and `side` not zero. Example: left
    // 24000, top 56000, width 24000 on 416 pixels, pixel (100, 300), factor 0.512. The point under
    // the pixel is about (29769, 38692), and the result has left 26815, top 47554 and width 12288.
    // Pixel rows count downwards and map heights upwards, hence the opposite signs for y.
    const double s = extent.width / side;
    const double x = extent.left + pixel.x() * s, y = extent.top - pixel.y() * s;
    return MapRectangle{x - pixel.x() * s * factor, y + pixel.y() * s * factor, extent.width * factor,
                        extent.height * factor};
}

MapRectangle movedBy(const MapRectangle &r, double dx, double dy)
{
    // A positive dy moves the section up the map, because top is a map coordinate that grows
    // upwards.
    return MapRectangle{r.left + dx, r.top + dy, r.width, r.height};
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function, and for every data row too,
// so no test sees the windows of another. The class has Q_OBJECT in a .cpp file, which is why the
// .moc file is included at the very end.
class TestMapWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_designSize();
    void layout_maximisedAndRestored();
    void layout_minimisedChangesNothing();

    // A slot with the ending _data fills the table for the slot of the same name without it; Qt
    // Test pairs them by name, so both must be renamed together.
    void print_textPageThenWindow_data();
    void print_textPageThenWindow();
    void print_cancelPrintsNothing();
    void print_onThePrinterSetUp();

    void sync_offOnlyTheActingWindowChanges();
    void sync_onAllMapsFollowTheNextReport();
    void sync_minimisedWindowCatchesUpWhenRestored();
    void sync_newFigureResetsAllToTheRegion();

    void overview_designAndBaseLayers();
    void overview_showsTheRegionWhateverTheRectangle();
    void overview_extentFileForAKnownExtent();
    void overview_kilometreText_data();
    void overview_kilometreText();
    void overview_sixLayersAfterAnyNumberOfPaints();
    void overview_closeAndReopen();
    void overview_failingPaintReportsOnceAndRecovers_data();
    void overview_failingPaintReportsOnceAndRecovers();

    void paints_eachReportPaintsEachWindowOnce();

    void navigation_wheelZoomsAboutTheCursor_data();
    void navigation_wheelZoomsAboutTheCursor();
    void navigation_keys_data();
    void navigation_keys();
    void navigation_backAndForward();
    void overview_clickCentresTheActiveWindow();
    void overview_dragMovesTheSectionLive();
    void navigation_oneHistoryStepPerGesture_data();
    void navigation_oneHistoryStepPerGesture();
    void paints_idleProgramDoesNothing();

private:
    // The default key is one of the two figures that init() writes.
    TPictView *openFigure(const QString &key = QStringLiteral("532"));
    Tx_View *openOverview();

    // Held by pointer so that init() and cleanup() decide the order: the recorder is made before
    // the session and dropped after it.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MessageRecorder> m_messages;
    // One directory for the whole run, not one per test. Tests that reuse a file name therefore
    // remove the file before they print.
    QTemporaryDir m_out;
};

void TestMapWindows::init()
{
    // The recorder comes first so that it is already there while the session starts.
    m_messages = std::make_unique<MessageRecorder>();
    m_session = std::make_unique<Session>();
    // A failure here ends the test before the pointer is used.
    QVERIFY(Morvenland);
    // Large enough for the furthest places used: a window at 950 ends at 1583 across, one at 500
    // ends at 952 down.
    Morvenland->resize(2200, 1200);
    // Only these two figures get files. Key 999 has none, which the printing test uses to get the
    // default caption.
    m_session->writeStandardFigure(QStringLiteral("532"));
    m_session->writeStandardFigure(QStringLiteral("5211"));
}

void TestMapWindows::cleanup()
{
    // The session goes first, taking the windows with it. x_View is global and outlives the
    // session object, so the wait makes sure that the next test does not start with an old
    // overview; the recorder goes last and still hears what closing reports.
    m_session.reset();
    QTRY_VERIFY(!x_View);
    m_messages.reset();
}

TPictView *TestMapWindows::openFigure(const QString &key)
{
    // Each call gives a new window, even for a key that is already open; the synchronisation tests
    // open 532 twice and expect two independent maps.
    TPictView *view = TPictView::open(Morvenland, key);
    settle(10);
    return view;
}

Tx_View *TestMapWindows::openOverview()
{
    // Creates the overview directly, not through the menu item, and sets the global pointer
    // itself. The menu item still has to show as checked afterwards, which
    // overview_closeAndReopen() verifies.
    x_View = new Tx_View;
    settle(10);
    return x_View;
}

// ----------------------------------------------------------------- layout

// The designed toolbar of 180 pixels and the two buttons added to it (the
// measuring tool and the place search), 23 pixels each.
constexpr int kToolBarLength = 180 + 2 * 23;

void TestMapWindows::layout_designSize()
{
    // The numbers follow from the height of 452: the map's side is 452 - 36 = 416, the right
    // column starts at 416 + 6 = 422, and the tabs are 452 - 93 = 359 high. The restored window is
    // checked against the same rule further down.
    TPictView *view = openFigure();
    QCOMPARE(view->size(), QSize(633, 452));
    QCOMPARE(view->Map->geometry(), QRect(0, 34, 416, 416));
    QCOMPARE(view->titel->geometry(), QRect(422, 3, 206, 84));
    QCOMPARE(view->TabPages->geometry(), QRect(422, 91, 208, 359));
    QCOMPARE(view->ToolBar->geometry(), QRect(5, 4, kToolBarLength, 24));
    QCOMPARE(view->ToolBar->orientation(), Qt::Horizontal);
}

void TestMapWindows::layout_maximisedAndRestored()
{
    TPictView *view = openFigure();
    view->subWindow()->showMaximized();
    // The maximised height has to be final before it is read for the next step. The main window
    // then grows or shrinks by the difference: were the view 1100 high, a main window of 1200
    // would become 1200 + 700 - 1100 = 800.
    settle();
    // Give the maximised window a client height of 700.
    Morvenland->resize(Morvenland->width(), Morvenland->height() + 700 - view->height());
    settle();
    QCOMPARE(view->height(), 700);
    // Three pixels stay free above and below the map: 700 - 6 = 694. The column starts 5 pixels
    // right of it, at 44 + 694 + 5 = 743, and the tabs end level with the map, since 91 + 606 and
    // 3 + 694 are both 697.
    QCOMPARE(view->Map->geometry(), QRect(44, 3, 694, 694));
    QCOMPARE(view->titel->geometry(), QRect(743, 3, 206, 84));
    QCOMPARE(view->TabPages->geometry(), QRect(743, 91, 208, 606));
    QCOMPARE(view->ToolBar->geometry(), QRect(10, 4, 24, kToolBarLength));
    QCOMPARE(view->ToolBar->orientation(), Qt::Vertical);
    // Every button shows in the one column.
    for (QAction *action : view->ToolBar->actions()) {
        // Actions without a widget are passed over. A column that is too short would leave a
        // button outside the bar's rectangle.
        if (QWidget *button = view->ToolBar->widgetForAction(action))
            QVERIFY2(view->ToolBar->rect().contains(button->geometry()), qPrintable(action->objectName()));
    }

    view->subWindow()->showNormal();
    settle();
    // The restored height is read and not taken as 452, because the main window has changed its
    // size in between; everything else is derived from it.
    const int h = view->height();
    QCOMPARE(view->Map->geometry(), QRect(0, 34, h - 36, h - 36));
    QCOMPARE(view->titel->x(), h - 36 + 6);
    QCOMPARE(view->TabPages->geometry(), QRect(h - 36 + 6, 91, 208, h - 93));
    QCOMPARE(view->ToolBar->geometry(), QRect(5, 4, kToolBarLength, 24));
}

void TestMapWindows::layout_minimisedChangesNothing()
{
    TPictView *view = openFigure();
    // Taken before minimising, so that any new layout of the minimised window shows up as a
    // difference.
    const QRect map = view->Map->geometry();
    view->subWindow()->showMinimized();
    settle();
    QCOMPARE(view->Map->geometry(), map);
}

// ----------------------------------------------------------------- printing

void TestMapWindows::print_textPageThenWindow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("firstLine");
    // No figure files exist for 999, so the caption falls back to the general one; 532 has its
    // files and prints its own number.
    QTest::newRow("default caption") << "999" << "Morvenland-Karte aus";
    QTest::newRow("figure caption") << "532" << "Abb. CD.532 aus";
}

void TestMapWindows::print_textPageThenWindow()
{
    QFETCH(QString, key);
    QFETCH(QString, firstLine);

    TPictView *view = openFigure(key);
    // Drops whatever opening the window may have reported, so that the check at the end speaks of
    // printing alone.
    m_messages->clear();
    const QString pdf = m_out.filePath(QStringLiteral("karte.pdf"));
    // The name a second file would have if the picture were printed apart from the text; it must
    // not appear.
    const QString second = m_out.filePath(QStringLiteral("karte-2.pdf"));
    // Both data rows print to the same name, and a file left by the first would make the second
    // look successful.
    QFile::remove(pdf);
    QFile::remove(second);
    // Output into a PDF file makes the test independent of the printers installed.
    view->printer()->setOutputFormat(QPrinter::PdfFormat);
    view->printer()->setOutputFileName(pdf);

    bool answered = false;
    // Must be arranged before the click, because the click does not return until the dialog is
    // closed.
    answerNextModal([&answered](QWidget *modal) {
        answered = qobject_cast<QPrintDialog *>(modal) != nullptr;
        // Accepts whatever dialog came up, so that the test does not hang on a wrong one;
        // `answered` records whether it was the print dialog.
        static_cast<QDialog *>(modal)->accept();
    });
    QTest::mouseClick(view->ToolBar->widgetForAction(view->PrintBtn), Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(view->PrintDialog1->objectName(), QStringLiteral("PrintDialog1"));
    // The dialog offers a range of one page although the output has two: the text page and the
    // picture belong to one print job.
    QCOMPARE(view->PrintDialog1->minPage(), 1);
    QCOMPARE(view->PrintDialog1->maxPage(), 1);

    // Printed into a file: the text page, then the window's picture, both in
    // the one file chosen.
    QVERIFY(QFileInfo::exists(pdf));
    QVERIFY(!QFileInfo::exists(second));
    const QString text = pdfText(pdf, 1);
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), qPrintable(text));
    // Trimmed because the -layout option keeps the left margin as spaces.
    QCOMPARE(lines.first().trimmed(), firstLine);
    QVERIFY2(text.contains(BookData::citationLine()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Vantora")), qPrintable(text));
    // Caption, citation, then the text with Vantora. indexOf() gives -1 for a missing text, which
    // would pass as smaller, so the presence of each is established first; " aus" is the end of
    // the caption compared above.
    QVERIFY(text.indexOf(QStringLiteral(" aus")) < text.indexOf(BookData::citationLine()));
    QVERIFY(text.indexOf(BookData::citationLine()) < text.indexOf(QStringLiteral("Vantora")));
    // Only the figure with files has these texts. Their line breaks are expected as spaces in
    // print, so two lines of the file stand side by side.
    if (key == QLatin1String("532")) {
        QVERIFY2(text.contains(QStringLiteral("Zeile 2 Zeile 3")), qPrintable(text)); // titel, one line
        QVERIFY2(text.contains(QStringLiteral("Zeile 8 Zeile 9")), qPrintable(text)); // infotext
        QVERIFY(text.indexOf(QStringLiteral("Zeile 2")) < text.indexOf(QStringLiteral("Zeile 8")));
    }
    // Exactly 0, which also rules out the -1 of a tool that failed.
    QCOMPARE(pdfImageCount(pdf, 1), 0);

    // Page 2: the window's picture.
    QVERIFY(pdfImageCount(pdf, 2) > 0);
    QCOMPARE(m_messages->texts(), QStringList());
    // The printer keeps the file the reader chose.
    QCOMPARE(view->printer()->outputFileName(), pdf);
}

void TestMapWindows::print_cancelPrintsNothing()
{
    TPictView *view = openFigure();
    const QString pdf = m_out.filePath(QStringLiteral("abgebrochen.pdf"));
    view->printer()->setOutputFormat(QPrinter::PdfFormat);
    view->printer()->setOutputFileName(pdf);
    bool answered = false;
    // The kind of dialog is not checked here, only that one came up and was rejected.
    answerNextModal([&answered](QWidget *modal) {
        answered = true;
        static_cast<QDialog *>(modal)->reject();
    });
    // Calls the handler directly, and returns once the dialog has been rejected.
    view->PrintBtnClick();
    QVERIFY(answered);
    // The output name was set before the dialog opened, so a print that went ahead would have left
    // its file here.
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(!QFileInfo::exists(m_out.filePath(QStringLiteral("abgebrochen-2.pdf"))));
}

// Page sizes of a PDF file in points, page by page.
static QList<QSizeF> pdfPageSizes(const QString &path)
{
    QProcess process;
    // A page range makes pdfinfo print one size line per page. 99 is simply beyond the number of
    // pages expected.
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("99"), path});
    // An empty list then fails the caller's comparison of the page count.
    if (!process.waitForFinished(20000))
        return {};
    QList<QSizeF> sizes;
    // Matches a line such as "Page 1 size: 1190.55 x 841.89 pts" and captures width and height.
    // Static, so the expression is compiled once.
    static const QRegularExpression line(QStringLiteral("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    auto it = line.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

// What "Drucker einrichten..." chose (the printer, here a PDF file; paper
// A3; landscape) is what the figure window's print button prints on.
void TestMapWindows::print_onThePrinterSetUp()
{
    TPictView *view = openFigure();
    const QString pdf = m_out.filePath(QStringLiteral("a3quer.pdf"));
    QFile::remove(pdf);
    bool paperChosen = false;
    // Two dialogs are nested. The handler for the inner one is set inside the outer one's handler
    // and before the click on its button, because that click blocks until the inner dialog is
    // closed.
    answerNextModal([&](QWidget *setup) {
        // The dialogs are Qt's own, so their controls are found by object name.
        if (auto *file = setup->findChild<QLineEdit *>(QStringLiteral("filename")))
            file->setText(pdf);
        answerNextModal([&paperChosen](QWidget *properties) {
            auto *paper = properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
            auto *landscape = properties->findChild<QRadioButton *>(QStringLiteral("landscape"));
            // Inside a lambda QVERIFY leaves only the lambda and not the test. The test itself
            // relies on paperChosen, which is set last.
            QVERIFY(paper && landscape);
            int a3 = -1;
            // The order of the paper sizes is not fixed, so the entry is searched by the start of
            // its text; the loop stops at the first match.
            for (int i = 0; i < paper->count() && a3 < 0; ++i) {
                if (paper->itemText(i).startsWith(QStringLiteral("A3")))
                    a3 = i;
            }
            QVERIFY(a3 >= 0);
            // Chosen by keyboard: each control takes the focus and its key.
            paper->setFocus();
            // Each key press moves the choice by one entry towards the target: from entry 5 to
            // entry 8 it takes three times Down.
            while (paper->currentIndex() != a3)
                QTest::keyClick(paper, paper->currentIndex() < a3 ? Qt::Key_Down : Qt::Key_Up);
            landscape->setFocus();
            QTest::keyClick(landscape, Qt::Key_Space);
            // Read back from the controls before Return closes the dialog.
            paperChosen = landscape->isChecked() && paper->currentText().startsWith(QStringLiteral("A3"));
            QTest::keyClick(properties, Qt::Key_Return);
        });
        QTest::mouseClick(setup->findChild<QPushButton *>(QStringLiteral("properties")), Qt::LeftButton);
        // Reached only after the inner dialog has closed, so Return goes to the outer one and
        // confirms it.
        QTest::keyClick(setup, Qt::Key_Return);
    });
    // Blocks until both dialogs are done.
    Morvenland->Druckereinrichten1->trigger();
    QVERIFY(paperChosen);
    // Setting up the printer must not print: the file appears only with the print button.
    QVERIFY(!QFileInfo::exists(pdf));

    bool answered = false;
    // Confirms the print dialog without touching it, so paper, orientation and file can only come
    // from the setup before.
    answerNextModal([&answered](QWidget *modal) {
        answered = qobject_cast<QPrintDialog *>(modal) != nullptr;
        QTest::keyClick(modal, Qt::Key_Return);
    });
    QTest::mouseClick(view->ToolBar->widgetForAction(view->PrintBtn), Qt::LeftButton);
    QVERIFY(answered);
    QVERIFY(QFileInfo::exists(pdf));
    // A3 landscape: 420 by 297 mm, that is 1190.55 by 841.89 points.
    const QList<QSizeF> pages = pdfPageSizes(pdf);
    QCOMPARE(pages.size(), 2);
    // 420 / 25.4 * 72 gives 1190.55 and 297 / 25.4 * 72 gives 841.89; one point is allowed for
    // rounding. In portrait the two would be exchanged and fail.
    for (const QSizeF &page : pages) {
        QVERIFY2(qAbs(page.width() - 1190.55) < 1.0 && qAbs(page.height() - 841.89) < 1.0,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    }
    // The window prints on the main window's printer object itself, which is why the setup reaches
    // it.
    QCOMPARE(view->printer(), Morvenland->printer());
    QCOMPARE(m_messages->texts(), QStringList());
}

// ----------------------------------------------------------------- sync

void TestMapWindows::sync_offOnlyTheActingWindowChanges()
{
    Tx_View *overview = openOverview();
    TPictView *a = openFigure();
    TPictView *b = openFigure();
    const MapRectangle bBefore = b->Map->Extent();
    QVERIFY(!Morvenland->sync->isChecked());

    a->Map->setExtent(MapRectangle{30000, 50000, 6000, 6000});
    // This also puts the map back on the whole region, so the section is set once more before the
    // second report.
    a->fExtClick(); // a whole-region report...
    a->Map->setExtent(MapRectangle{30000, 50000, 6000, 6000});
    Morvenland->syncExt(a->Map->Extent()); // ...and a zoomed one
    settle();
    QVERIFY(sameExtent(a->Map->Extent(), MapRectangle{30000, 50000, 6000, 6000}));
    QVERIFY2(sameExtent(b->Map->Extent(), bBefore), describe(b->Map->Extent()));
    // The overview follows whatever was reported.
    QCOMPARE(overview->MaskEdit1->text(), QStringLiteral("6.00 km * 6.00 km"));
    const QByteArray file = readFile(WorkingDir::path() + QStringLiteral("x.shp"));
    // Byte 156 holds the x of the rectangle's first corner and byte 164 its y: left and top of
    // what was reported.
    QCOMPARE(qFromLittleEndian<double>(file.constData() + 156), 30000.0);
    QCOMPARE(qFromLittleEndian<double>(file.constData() + 164), 50000.0);
}

void TestMapWindows::sync_onAllMapsFollowTheNextReport()
{
    TPictView *a = openFigure();
    TPictView *b = openFigure(QStringLiteral("5211"));
    TPictView *c = openFigure();
    place(a->subWindow(), 300, 0);
    place(b->subWindow(), 950, 0);
    place(c->subWindow(), 300, 500);
    // Gives b a section of its own, so that a change at the moment of switching on would be seen.
    b->Map->setExtent(MapRectangle{20000, 40000, 5000, 5000});
    const MapRectangle bBefore = b->Map->Extent();

    // Switching on changes nothing at once.
    Morvenland->sync->trigger();
    QVERIFY(Morvenland->sync->isChecked());
    QVERIFY(sameExtent(b->Map->Extent(), bBefore));

    // A zoom in window a with the real tool.
    a->ZoomInBtn->setChecked(true);
    // Move and release are queued before the press, because the result is read straight after the
    // press: the tool works until the button is up. Without the timer the release would never
    // arrive.
    QTimer::singleShot(30, [a]() {
        QTest::mouseMove(a->Map, QPoint(150, 150));
        QTest::mouseRelease(a->Map, Qt::LeftButton, {}, QPoint(150, 150));
    });
    QTest::mousePress(a->Map, Qt::LeftButton, {}, QPoint(50, 50));
    const MapRectangle shared = Morvenland->sharedExtent;
    QVERIFY(sameExtent(shared, a->Map->Extent()));
    // The rectangle drawn is 100 pixels on a map more than 400 wide, so the section must come out
    // well below half the region.
    QVERIFY(shared.width < kRegionWidth / 2);
    for (TPictView *view : {b, c})
        QVERIFY2(sameExtent(view->Map->Extent(), shared, 1e-6), describe(view->Map->Extent()));

    // Switching off: the next report changes only the acting window.
    Morvenland->sync->trigger();
    QVERIFY(!Morvenland->sync->isChecked());
    // b reports the whole region, and a must stay on the section shared before.
    b->fExtClick();
    settle();
    QVERIFY(sameExtent(a->Map->Extent(), shared));
    QVERIFY(sameExtent(b->Map->Extent(), region()));
}

void TestMapWindows::sync_minimisedWindowCatchesUpWhenRestored()
{
    TPictView *a = openFigure();
    TPictView *b = openFigure();
    Morvenland->sync->trigger();
    b->Map->setExtent(MapRectangle{20000, 40000, 5000, 5000});
    // While it is minimised b must not follow; it keeps its 5000 wide section although 8000 is
    // reported.
    b->subWindow()->showMinimized();
    settle();
    const MapRectangle zoomed{40000, 60000, 8000, 8000};
    a->Map->setExtent(zoomed);
    Morvenland->syncExt(a->Map->Extent());
    QVERIFY(sameExtent(a->Map->Extent(), zoomed));
    QVERIFY2(sameExtent(b->Map->Extent(), MapRectangle{20000, 40000, 5000, 5000}), describe(b->Map->Extent()));

    // Nothing new is reported here: restoring alone brings b to the last shared extent.
    b->subWindow()->showNormal();
    settle(100);
    QVERIFY2(sameExtent(b->Map->Extent(), zoomed), describe(b->Map->Extent()));
}

void TestMapWindows::sync_newFigureResetsAllToTheRegion()
{
    TPictView *a = openFigure();
    TPictView *b = openFigure();
    Morvenland->sync->trigger();
    a->Map->setExtent(MapRectangle{40000, 60000, 8000, 8000});
    Morvenland->syncExt(a->Map->Extent());
    QVERIFY(sameExtent(b->Map->Extent(), MapRectangle{40000, 60000, 8000, 8000}));

    // Opening a window is itself a report of the region, and with synchronisation on it takes a
    // and b back from their zoomed section.
    TPictView *c = openFigure(QStringLiteral("5211"));
    // Each shows the region, centred, whatever the shape of its map.
    for (TPictView *view : {a, b, c}) {
        const MapRectangle e = view->Map->Extent();
        // The extent may be larger than the region in one direction to suit the map's shape, so
        // size is only checked from below and the centre exactly. Top is the upper edge, so half
        // the height is subtracted to reach the centre.
        QVERIFY2(e.width >= kRegionWidth - 1e-6 && e.height >= kRegionHeight - 1e-6, describe(e));
        QVERIFY(qAbs(e.left + e.width / 2 - (kRegionLeft + kRegionWidth / 2)) < 1e-6);
        QVERIFY(qAbs(e.top - e.height / 2 - (kRegionBottom + kRegionHeight / 2)) < 1e-6);
    }
}

// ----------------------------------------------------------------- overview

void TestMapWindows::overview_designAndBaseLayers()
{
    Tx_View *overview = openOverview();
    QCOMPARE(overview->objectName(), QStringLiteral("x_View"));
    QCOMPARE(overview->subWindow()->windowTitle(), QStringLiteral("Übersicht"));
    QCOMPARE(overview->size(), QSize(280, 301));
    QCOMPARE(overview->subWindow()->pos(), QPoint(5, 5));
    // The square map fills the width of 280, and the remaining 21 pixels hold the line with the
    // text, which ends at 284 + 14 = 298.
    QCOMPARE(overview->Map1->geometry(), QRect(0, 0, 280, 280));
    QCOMPARE(overview->MaskEdit1->geometry(), QRect(72, 284, 121, 14));
    QVERIFY(overview->MaskEdit1->isReadOnly());
    QCOMPARE(overview->findChild<QLabel *>(QStringLiteral("StaticText1"))->text(), QStringLiteral("Ausschnitt:"));
    QCOMPARE(overview->StaticText1->pos(), QPoint(16, 284));
    QVERIFY(!(overview->subWindow()->windowFlags() & Qt::WindowMinimizeButtonHint));

    MapLayers *layers = overview->Map1->Layers();
    QCOMPARE(layers->Count(), 6); // shown and painted: the extent layer on top
    const struct
    {
        const char *name;
        int colour;
        int size;
    } rows[] = {{"x", 0x0000FF, 2},       {"ort1", 0xD0FFFF, 5}, {"gre", 0xC0DCC0, 3},
                {"mvlbnd", 0x000000, 2},  {"gew", 0xFF0000, 1},  {"str", 0x000080, 1}};
    // The row number is the layer's index, counted from the top, so a changed order fails as
    // surely as a changed colour.
    for (int i = 0; i < 6; ++i) {
        MapLayer *layer = layers->at(i);
        QCOMPARE(layer->name(), QString::fromLatin1(rows[i].name));
        QCOMPARE(layer->symbol().color, rows[i].colour);
        QCOMPARE(layer->symbol().size, rows[i].size);
        QVERIFY(layer->visible());
        QVERIFY2(layer->errorText().isEmpty(), qPrintable(layer->errorText()));
    }
    QCOMPARE(layers->at(1)->labelField(), QStringLiteral("GEMEINDE"));
    QCOMPARE(layers->at(1)->symbol().style, 0);
    QCOMPARE(layers->at(1)->labelHorzalignment(), 3);
    // Paths are without extension. The extent layer and str come from the working directory,
    // mvlbnd from the program's own shapes.
    QCOMPARE(layers->at(0)->file(), WorkingDir::path() + QStringLiteral("x"));
    QCOMPARE(layers->at(5)->file(), WorkingDir::path() + QStringLiteral("str"));
    QCOMPARE(layers->at(3)->file(), m_session->programDir() + QStringLiteral("data/shapes/mvlbnd"));
}

void TestMapWindows::overview_showsTheRegionWhateverTheRectangle()
{
    // The first shared extent is the hidden map's, near the origin, far from
    // the region: the overview still shows the region, and keeps showing it.
    Morvenland->syncExt(MapRectangle{0, 21, 23, 21});
    // Opened after the report on purpose, so that its first paint already has the far rectangle to
    // deal with.
    Tx_View *overview = openOverview();
    const MapRectangle shown = overview->Map1->Extent();
    QVERIFY2(sameExtent(shown, region(), 1e-3), describe(shown));
    Morvenland->syncExt(MapRectangle{-500000, 900000, 1000, 1000});
    QVERIFY2(sameExtent(overview->Map1->Extent(), shown), describe(overview->Map1->Extent()));
    Morvenland->syncExt(MapRectangle{20000, 40000, 4000, 4000});
    QVERIFY2(sameExtent(overview->Map1->Extent(), shown), describe(overview->Map1->Extent()));
}

void TestMapWindows::overview_extentFileForAKnownExtent()
{
    Tx_View *overview = openOverview();
    Morvenland->syncExt(MapRectangle{300, 900, 200, 200});
    const QByteArray templ = readFile(WorkingDir::path() + QStringLiteral("mapextnt.shp"));
    const QByteArray file = readFile(WorkingDir::path() + QStringLiteral("x.shp"));
    // 108 bytes up to the shape, 4 for its type, 32 for its box, three counts of 4 bytes and five
    // points of 16: 108 + 4 + 32 + 12 + 80 = 236.
    QCOMPARE(file.size(), 236);
    // Headers and box are copied from the template and do not follow the extent; only the type,
    // the counts and the points are checked for values of their own.
    QCOMPARE(file.left(108), templ.left(108));
    QCOMPARE(file.mid(112, 32), templ.mid(112, 32));
    QCOMPARE(qFromLittleEndian<qint32>(file.constData() + 108), 3);
    QCOMPARE(qFromLittleEndian<qint32>(file.constData() + 144), 1);
    QCOMPARE(qFromLittleEndian<qint32>(file.constData() + 148), 5);
    QCOMPARE(qFromLittleEndian<qint32>(file.constData() + 152), 0);
    // The corners of left 300, top 900, width and height 200: top left, bottom left at 900 - 200 =
    // 700, bottom right at 300 + 200 = 500, top right, and the first again to close the line.
    const double points[10] = {300, 900, 300, 700, 500, 700, 500, 900, 300, 900};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(qFromLittleEndian<double>(file.constData() + 156 + 8 * i), points[i]);
    QCOMPARE(overview->MaskEdit1->text(), QStringLiteral("0.20 km * 0.20 km"));
    // The file is a shapefile the map reads: its layer has no error.
    QVERIFY2(overview->Map1->Layers()->at(0)->errorText().isEmpty(),
             qPrintable(overview->Map1->Layers()->at(0)->errorText()));
}

void TestMapWindows::overview_kilometreText_data()
{
    QTest::addColumn<MapRectangle>("extent");
    QTest::addColumn<QString>("text");
    // The height of 30000 must not show: the text repeats the width. In the next row 1234.5678 *
    // 0.001 is cut to two decimals, 1.23.
    QTest::newRow("37.5 by 30 km: the width twice") << MapRectangle{0, 30000, 37500, 30000}
                                                    << "37.50 km * 37.50 km";
    QTest::newRow("rounded") << MapRectangle{0, 1, 1234.5678, 1} << "1.23 km * 1.23 km";
    QTest::newRow("below one km") << MapRectangle{0, 1, 50, 1} << "0.05 km * 0.05 km";
}

void TestMapWindows::overview_kilometreText()
{
    QFETCH(MapRectangle, extent);
    QFETCH(QString, text);
    Tx_View *overview = openOverview();
    Morvenland->syncExt(extent);
    QCOMPARE(overview->MaskEdit1->text(), text);
}

void TestMapWindows::overview_sixLayersAfterAnyNumberOfPaints()
{
    Tx_View *overview = openOverview();
    // If a paint added the extent layer without replacing the old one, the count would grow from 6
    // to 13 over the seven reports.
    for (int i = 0; i < 7; ++i) {
        Morvenland->syncExt(MapRectangle{20000.0 + 1000 * i, 50000, 4000, 4000});
        QCOMPARE(overview->Map1->Layers()->Count(), 6);
    }
    // A paint without a new report has to keep the count as well.
    overview->subWindow()->repaint();
    QCOMPARE(overview->Map1->Layers()->Count(), 6);
    // The rectangle layer shows the last extent.
    const MapRectangle drawn = overview->Map1->Layers()->at(0)->Extent();
    QVERIFY2(drawn.width > 0, describe(drawn));
}

void TestMapWindows::overview_closeAndReopen()
{
    Tx_View *overview = openOverview();
    QVERIFY(Morvenland->oView->isChecked());
    // A QPointer becomes null when the window is deleted. The deletion comes through the event
    // loop, hence the wait after close().
    QPointer<QMdiSubWindow> window = overview->subWindow();
    window->close();
    QTRY_VERIFY(!window);
    QVERIFY(!x_View);
    QVERIFY(!Morvenland->oView->isChecked());

    // Toggles: from unchecked it opens an overview, from checked it closes the one there is.
    Morvenland->oView->trigger();
    QVERIFY(Morvenland->oView->isChecked());
    QVERIFY(x_View);
    settle();
    QCOMPARE(x_View->Map1->Layers()->Count(), 6);

    // Through the menu item again: closed, unchecked.
    QPointer<Tx_View> second = x_View;
    Morvenland->oView->trigger();
    QTRY_VERIFY(!second);
    QVERIFY(!Morvenland->oView->isChecked());
    // A report while the overview is gone writes nothing and fails nothing.
    Morvenland->syncExt(MapRectangle{1, 2, 3, 4});
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestMapWindows::overview_failingPaintReportsOnceAndRecovers_data()
{
    QTest::addColumn<QByteArray>("templateBytes"); // null: template removed
    QTest::addColumn<QString>("phrase");
    // A null array and an empty one are different cases: null leaves the template removed, while
    // QByteArray("") is not null and writes a file of 0 bytes. 143 is one byte below the 144 that
    // the copied part needs.
    QTest::newRow("template missing") << QByteArray() << "kann nicht gelesen werden";
    QTest::newRow("template short") << QByteArray(143, 'x') << "zu kurz (143 statt 144 Bytes)";
    QTest::newRow("template empty") << QByteArray("") << "zu kurz (0 statt 144 Bytes)";
}

void TestMapWindows::overview_failingPaintReportsOnceAndRecovers()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QString, phrase);

    Tx_View *overview = openOverview();
    const QString templ = WorkingDir::path() + QStringLiteral("mapextnt.shp");
    // Kept to put the template back later and let the overview recover.
    const QByteArray good = readFile(templ);
    QCOMPARE(good.size() >= 144, true);
    const QByteArray lastGood = readFile(WorkingDir::path() + QStringLiteral("x.shp"));

    QFile::remove(templ);
    // isNull() and not isEmpty(), so that the row with the empty template gets its file.
    if (!templateBytes.isNull())
        QVERIFY(WorkingDir::replaceFile(QStringLiteral("mapextnt.shp"), templateBytes));
    // Five reports with five different extents, each followed by a forced repaint: neither a new
    // extent nor a further paint may bring a second message.
    for (int i = 0; i < 5; ++i) {
        Morvenland->syncExt(MapRectangle{300.0 + i, 900, 200, 200});
        overview->subWindow()->repaint();
    }
    settle();
    QCOMPARE(m_messages->texts().size(), 1);
    QCOMPARE(m_messages->kinds().first(), Messages::Kind::Error);
    QVERIFY2(m_messages->texts().first().contains(phrase), qPrintable(m_messages->texts().first()));
    QVERIFY2(m_messages->texts().first().contains(QStringLiteral("mapextnt.shp")),
             qPrintable(m_messages->texts().first()));
    // No rectangle layer while the file cannot be written; the last good file
    // is left as it was.
    QCOMPARE(overview->Map1->Layers()->Count(), 5);
    QCOMPARE(readFile(WorkingDir::path() + QStringLiteral("x.shp")), lastGood);

    // The next good paint recovers.
    QVERIFY(WorkingDir::replaceFile(QStringLiteral("mapextnt.shp"), good));
    // A successful paint ends the failure, without a message of its own; the count of messages
    // stays at 1, and only then is a new failure reported.
    Morvenland->syncExt(MapRectangle{300, 900, 200, 200});
    settle();
    QCOMPARE(overview->Map1->Layers()->Count(), 6);
    QCOMPARE(overview->MaskEdit1->text(), QStringLiteral("0.20 km * 0.20 km"));
    QCOMPARE(m_messages->texts().size(), 1);

    // A new failure is reported again, once.
    QFile::remove(templ);
    Morvenland->syncExt(MapRectangle{300, 900, 200, 200});
    Morvenland->syncExt(MapRectangle{300, 900, 200, 200});
    settle();
    QCOMPARE(m_messages->texts().size(), 2);
    QVERIFY(WorkingDir::replaceFile(QStringLiteral("mapextnt.shp"), good));
}

// ----------------------------------------------------------------- paints

void TestMapWindows::paints_eachReportPaintsEachWindowOnce()
{
    Tx_View *overview = openOverview();
    TPictView *a = openFigure();
    TPictView *b = openFigure();
    place(a->subWindow(), 300, 0);
    place(b->subWindow(), 950, 0);
    Morvenland->sync->trigger();
    settle(100);

    // Set up after the last settle(), so that the paints from opening and placing the windows are
    // not counted.
    PaintCounter overviewPaints(overview);
    PaintCounter aPaints(a);
    PaintCounter bPaints(b);
    a->Map->setExtent(MapRectangle{30000, 50000, 6000, 6000});
    Morvenland->syncExt(a->Map->Extent());
    settle(200);
    // Each map window once; the overview once as a child and once as the
    // overview. No paint brings about another paint of its window.
    QCOMPARE(aPaints.count, 1);
    QCOMPARE(bPaints.count, 1);
    QCOMPARE(overviewPaints.count, 2);
    QVERIFY(sameExtent(b->Map->Extent(), a->Map->Extent()));

    // Without synchronisation only the overview paints.
    Morvenland->sync->trigger();
    // Starts the second phase from zero with the same counters.
    aPaints.count = bPaints.count = overviewPaints.count = 0;
    a->fExtClick();
    settle(200);
    // The acting window's map has changed, yet the window itself is not painted: the counter sees
    // only the window's own events.
    QCOMPARE(aPaints.count, 0);
    QCOMPARE(bPaints.count, 0);
    QCOMPARE(overviewPaints.count, 1);
}

void TestMapWindows::paints_idleProgramDoesNothing()
{
    Tx_View *overview = openOverview();
    TPictView *maps[3] = {openFigure(), openFigure(QStringLiteral("5211")), openFigure()};
    place(maps[0]->subWindow(), 300, 0);
    place(maps[1]->subWindow(), 950, 0);
    place(maps[2]->subWindow(), 300, 500);
    Morvenland->sync->trigger();
    maps[1]->cbOrte->setChecked(true);
    // setChecked() does not come with a mouse release, so the handler that acts on it is called by
    // hand.
    maps[1]->cbOrteMouseUp();
    maps[0]->fExtClick();
    settle(300);

    PaintCounter overviewPaints(overview);
    // Held by pointer because a QObject can be neither copied nor moved, as a vector of values
    // would require.
    std::vector<std::unique_ptr<PaintCounter>> mapPaints;
    for (TPictView *view : maps)
        mapPaints.push_back(std::make_unique<PaintCounter>(view));
    // The map control is watched separately, since its paints do not show in the window's counter;
    // it is the window with cbOrte switched on.
    PaintCounter mapControlPaints(maps[1]->Map);
    const QString file = WorkingDir::path() + QStringLiteral("x.shp");
    const QDateTime written = QFileInfo(file).lastModified();
    // Longer than a second, so that a rewritten file would show even where file times are kept in
    // whole seconds.
    QTest::qWait(1500);
    QCOMPARE(overviewPaints.count, 0);
    for (const auto &counter : mapPaints)
        QCOMPARE(counter->count, 0);
    QCOMPARE(mapControlPaints.count, 0);
    QCOMPARE(QFileInfo(file).lastModified(), written);
}

// ----------------------------------------------------------------- navigation

void TestMapWindows::navigation_wheelZoomsAboutTheCursor_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<int>("events");
    QTest::addColumn<double>("factor");
    // One notch is an angle of 120 and a factor of 1.25. Three forward give 1 / 1.953 = 0.512, two
    // back 1.5625. In the touchpad row 6 * 30 = 180 pixels count as three notches, 60 pixels each;
    // its angles would add up to 540, or 4.5 notches, so the pixel distance must win where there
    // is one.
    QTest::newRow("three notches forward") << QPoint(0, 120) << QPoint() << 3 << std::pow(1.25, -3);
    QTest::newRow("two notches back") << QPoint(0, -120) << QPoint() << 2 << 1.25 * 1.25;
    QTest::newRow("touchpad, 180 pixels in 6 steps") << QPoint(0, 90) << QPoint(0, 30) << 6 << std::pow(1.25, -3);
}

void TestMapWindows::navigation_wheelZoomsAboutTheCursor()
{
    QFETCH(QPoint, angle);
    QFETCH(QPoint, pixels);
    QFETCH(int, events);
    QFETCH(double, factor);
    Tx_View *overview = openOverview();
    TPictView *a = openFigure();
    TPictView *b = openFigure(QStringLiteral("5211"));
    place(a->subWindow(), 300, 0);
    place(b->subWindow(), 950, 0);
    Morvenland->sync->trigger();
    a->Map->setExtent(MapRectangle{24000, 56000, 24000, 24000});
    Morvenland->syncExt(a->Map->Extent());
    // Set after the report, so that b differs from a and its taking over the section can be seen.
    b->Map->setExtent(MapRectangle{40000, 40000, 4000, 4000});
    settle(100);
    const MapRectangle before = a->Map->Extent();
    const MapRectangle bBefore = b->Map->Extent();
    QVERIFY(sameExtent(before, MapRectangle{24000, 56000, 24000, 24000}));
    PaintCounter overviewPaints(overview);
    PaintCounter bPaints(b);

    // Whatever tool is chosen (here none): the wheel zooms about the cursor.
    const QPointF at(100, 300);
    for (int i = 0; i < events; ++i)
        sendWheel(a->Map, at, angle, pixels);
    const int side = a->Map->width();
    const MapRectangle expected = zoomedAbout(before, side, at, factor);
    QVERIFY2(sameExtent(a->Map->Extent(), expected, 1e-3), describe(a->Map->Extent()));
    // Nothing is reported while the wheel turns ...
    QCOMPARE(overviewPaints.count, 0);
    QVERIFY(sameExtent(b->Map->Extent(), bBefore));
    // ... and once when it rests: the overview paints as a child and as the
    // overview, the other window takes the section.
    QTRY_COMPARE(overviewPaints.count, 2);
    // Waits on after the expected paints, so that a second report would still be caught.
    settle(400);
    QCOMPARE(overviewPaints.count, 2);
    QCOMPARE(bPaints.count, 1);
    QVERIFY(Morvenland->sharedExtent == a->Map->Extent());
    QVERIFY2(sameExtent(b->Map->Extent(), expected, 1e-3), describe(b->Map->Extent()));
    // One arg() fills both places: a width of 12288 reads "12.29 km * 12.29 km".
    QCOMPARE(overview->MaskEdit1->text(),
             QStringLiteral("%1 km * %1 km").arg(expected.width * 0.001, 2, 'f', 2));
}

void TestMapWindows::navigation_keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<MapRectangle>("before");
    QTest::addColumn<MapRectangle>("expected");
    const MapRectangle small{24000, 56000, 8000, 8000};
    // The centre of `small` is (28000, 52000). Half the width around it gives left 26000 and top
    // 54000, twice the width left 20000 and top 60000.
    QTest::newRow("+ zooms in about the centre") << int(Qt::Key_Plus) << 0 << small
                                                 << MapRectangle{26000, 54000, 4000, 4000};
    QTest::newRow("- zooms out about the centre") << int(Qt::Key_Minus) << 0 << small
                                                  << MapRectangle{20000, 60000, 16000, 16000};
    // Doubling 32000 would give 64000; the section is held at the region.
    QTest::newRow("- stops at the region") << int(Qt::Key_Minus) << 0 << MapRectangle{20000, 60000, 32000, 32000}
                                           << region();
    // An arrow key moves by a quarter of the section: 8000 / 4 = 2000.
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << small << movedBy(small, -2000, 0);
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << small << movedBy(small, 2000, 0);
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << small << movedBy(small, 0, 2000);
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << small << movedBy(small, 0, -2000);
}

void TestMapWindows::navigation_keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(MapRectangle, before);
    QFETCH(MapRectangle, expected);
    Tx_View *overview = openOverview();
    TPictView *a = openFigure();
    place(a->subWindow(), 300, 0);
    a->Map->setExtent(before);
    a->Map->redraw();
    settle(100);
    PaintCounter overviewPaints(overview);
    QTest::keyClick(a->Map, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY2(sameExtent(a->Map->Extent(), expected, 1e-3), describe(a->Map->Extent()));
    // Reported like a tool action, once.
    QVERIFY(Morvenland->sharedExtent == a->Map->Extent());
    settle(300);
    // One paint and not two, because synchronisation is off and the overview is not painted as a
    // child as well.
    QCOMPARE(overviewPaints.count, 1);
}

void TestMapWindows::navigation_backAndForward()
{
    Tx_View *overview = openOverview();
    TPictView *a = openFigure(); // opens on the region
    place(a->subWindow(), 300, 0);
    settle(50);
    // The history now grows to three sections, whole, half and moved, which the keys below walk
    // through.
    const MapRectangle whole = a->Map->Extent();
    QTest::keyClick(a->Map, Qt::Key_Plus);
    const MapRectangle half = a->Map->Extent();
    QTest::keyClick(a->Map, Qt::Key_Right);
    const MapRectangle moved = a->Map->Extent();
    QVERIFY(!sameExtent(half, whole) && !sameExtent(moved, half));

    PaintCounter overviewPaints(overview);
    // Backspace and Alt+Left both go back, Alt+Right goes forward.
    QTest::keyClick(a->Map, Qt::Key_Backspace);
    QVERIFY2(sameExtent(a->Map->Extent(), half), describe(a->Map->Extent()));
    QTest::keyClick(a->Map, Qt::Key_Left, Qt::AltModifier);
    QVERIFY2(sameExtent(a->Map->Extent(), whole), describe(a->Map->Extent()));
    QVERIFY(Morvenland->sharedExtent == a->Map->Extent());
    // Nothing before the first section: no change, no report.
    QTest::keyClick(a->Map, Qt::Key_Backspace);
    QVERIFY(sameExtent(a->Map->Extent(), whole));
    QTest::keyClick(a->Map, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(sameExtent(a->Map->Extent(), half));
    QTest::keyClick(a->Map, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(sameExtent(a->Map->Extent(), moved));
    QTest::keyClick(a->Map, Qt::Key_Right, Qt::AltModifier); // nothing ahead
    QVERIFY(sameExtent(a->Map->Extent(), moved));
    settle(300);
    // Two steps back and two forward that changed something; the two presses at either end of the
    // history add no paint.
    QCOMPARE(overviewPaints.count, 4);

    // A new section after going back drops what lay ahead.
    QTest::keyClick(a->Map, Qt::Key_Backspace);
    // From half a new section is made, so moved is gone: forward stays where it is, and back leads
    // to half again.
    QTest::keyClick(a->Map, Qt::Key_Up);
    const MapRectangle up = a->Map->Extent();
    QTest::keyClick(a->Map, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(sameExtent(a->Map->Extent(), up));
    QTest::keyClick(a->Map, Qt::Key_Backspace);
    QVERIFY(sameExtent(a->Map->Extent(), half));
}

void TestMapWindows::overview_clickCentresTheActiveWindow()
{
    Tx_View *overview = openOverview();
    TPictView *a = openFigure();
    TPictView *b = openFigure(QStringLiteral("5211"));
    place(overview->subWindow(), 0, 0);
    place(a->subWindow(), 300, 0);
    place(b->subWindow(), 950, 0);
    a->Map->setExtent(MapRectangle{20000, 60000, 8000, 8000});
    b->Map->setExtent(MapRectangle{40000, 40000, 4000, 4000});
    // b was opened last, so a has to be made active for the click to act on it.
    Morvenland->mdiArea()->setActiveSubWindow(a->subWindow());
    settle(50);
    const MapRectangle overviewBefore = overview->Map1->Extent();
    const MapRectangle bBefore = b->Map->Extent();
    const double width = a->Map->Extent().width;

    // Synchronisation off: the active window alone is centred on the click.
    const QPoint click(200, 100);
    // Taken before the click, through the overview's own conversion.
    const MapPoint target = overview->Map1->pixelToMapPoint(float(click.x()), float(click.y()));
    QTest::mouseClick(overview->Map1, Qt::LeftButton, {}, click);
    MapRectangle e = a->Map->Extent();
    QVERIFY2(qAbs(e.left + e.width / 2 - target.x) < 1e-6 && qAbs(e.top - e.height / 2 - target.y) < 1e-6,
             describe(e));
    QCOMPARE(e.width, width);
    QVERIFY(Morvenland->sharedExtent == e);
    QVERIFY(sameExtent(b->Map->Extent(), bBefore));
    // The overview draws the new rectangle, and never moves its own map.
    QVERIFY(sameExtent(overview->Map1->Extent(), overviewBefore));
    QString error;
    // Byte for byte what the template and the new section give, so the file on disk belongs to
    // this very extent.
    QCOMPARE(readFile(WorkingDir::path() + QStringLiteral("x.shp")),
             ExtentFile::fromTemplate(WorkingDir::path() + QStringLiteral("mapextnt.shp"), e, &error));

    // Synchronisation on: every map window follows.
    Morvenland->sync->trigger();
    const QPoint second(80, 180);
    const MapPoint target2 = overview->Map1->pixelToMapPoint(float(second.x()), float(second.y()));
    QTest::mouseClick(overview->Map1, Qt::LeftButton, {}, second);
    e = a->Map->Extent();
    QVERIFY(qAbs(e.left + e.width / 2 - target2.x) < 1e-6);
    QVERIFY2(sameExtent(b->Map->Extent(), e, 1e-6), describe(b->Map->Extent()));
    QVERIFY(sameExtent(overview->Map1->Extent(), overviewBefore));

    // Without a figure window a click changes nothing.
    a->subWindow()->close();
    b->subWindow()->close();
    settle(50);
    const MapRectangle shared = Morvenland->sharedExtent;
    QTest::mouseClick(overview->Map1, Qt::LeftButton, {}, QPoint(140, 140));
    QVERIFY(Morvenland->sharedExtent == shared);
}

void TestMapWindows::overview_dragMovesTheSectionLive()
{
    Tx_View *overview = openOverview();
    TPictView *a = openFigure();
    place(overview->subWindow(), 0, 0);
    place(a->subWindow(), 300, 0);
    a->Map->setExtent(MapRectangle{30000, 50000, 8000, 8000});
    a->Map->redraw();
    a->fExtClick(); // a report, so that the overview's rectangle is a's section
    a->Map->setExtent(MapRectangle{30000, 50000, 8000, 8000});
    Morvenland->syncExt(a->Map->Extent());
    settle(50);
    const MapRectangle start = a->Map->Extent();
    // Map units per pixel of the overview, the measure for all distances dragged below.
    const double s = overview->Map1->Extent().width / overview->Map1->width();

    // Grabbed off its centre, the rectangle moves by the distance dragged,
    // and the window's section with it at every move.
    const QPointF centre = overview->Map1->mapPointToPixel(start.left + start.width / 2, start.top - start.height / 2);
    // Three pixels right and two below the centre: a press that centred the section would already
    // shift it and fail the next check.
    const QPoint grab = (centre + QPointF(3, 2)).toPoint();
    QTest::mousePress(overview->Map1, Qt::LeftButton, {}, grab);
    QVERIFY(sameExtent(a->Map->Extent(), start)); // pressing on the rectangle alone moves nothing
    QTest::mouseMove(overview->Map1, grab + QPoint(10, 0));
    const MapRectangle halfway = a->Map->Extent();
    QVERIFY2(sameExtent(halfway, movedBy(start, 10 * s, 0), 1e-3), describe(halfway));
    QVERIFY(Morvenland->sharedExtent == halfway);
    // The distance counts from the point of the press, not from the last move: 20 right and 15
    // down in all, so the map moves by 20 * s and by -15 * s.
    QTest::mouseMove(overview->Map1, grab + QPoint(20, 15));
    QTest::mouseRelease(overview->Map1, Qt::LeftButton, {}, grab + QPoint(20, 15));
    const MapRectangle end = a->Map->Extent();
    QVERIFY2(sameExtent(end, movedBy(start, 20 * s, -15 * s), 1e-3), describe(end));
    QString error;
    QCOMPARE(readFile(WorkingDir::path() + QStringLiteral("x.shp")),
             ExtentFile::fromTemplate(WorkingDir::path() + QStringLiteral("mapextnt.shp"), end, &error));
    // Moving without the button does nothing.
    QTest::mouseMove(overview->Map1, grab + QPoint(60, 60));
    QVERIFY(sameExtent(a->Map->Extent(), end));
}

void TestMapWindows::navigation_oneHistoryStepPerGesture_data()
{
    QTest::addColumn<QString>("gesture");
    for (const char *gesture : {"overview drag", "pan tool drag", "middle button drag", "wheel"})
        QTest::newRow(gesture) << QString::fromLatin1(gesture);
}

// Back goes back over a whole gesture: a drag in the overview, a pan drag,
// a wheel turn that has come to rest are one step each, however many mouse
// moves or wheel events they took.
void TestMapWindows::navigation_oneHistoryStepPerGesture()
{
    QFETCH(QString, gesture);
    Tx_View *overview = openOverview();
    TPictView *a = openFigure(); // opens on the region
    place(overview->subWindow(), 0, 0);
    place(a->subWindow(), 300, 0);
    Morvenland->mdiArea()->setActiveSubWindow(a->subWindow());
    settle(50);
    // Two steps are made first, so that the history holds region, half and before when the gesture
    // starts.
    QTest::keyClick(a->Map, Qt::Key_Plus);
    const MapRectangle half = a->Map->Extent();
    QTest::keyClick(a->Map, Qt::Key_Plus);
    const MapRectangle before = a->Map->Extent();
    QVERIFY(Morvenland->sharedExtent == before);

    if (gesture == QLatin1String("overview drag")) {
        const QPoint grab = overview->Map1->mapPointToPixel(before.left + before.width / 2,
                                                            before.top - before.height / 2).toPoint();
        // Six moves of (4, 3) end at (24, 18), which is where the button is released, so the
        // release adds no distance.
        QTest::mousePress(overview->Map1, Qt::LeftButton, {}, grab);
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(overview->Map1, grab + QPoint(4 * step, 3 * step));
        QTest::mouseRelease(overview->Map1, Qt::LeftButton, {}, grab + QPoint(24, 18));
    } else if (gesture == QLatin1String("wheel")) {
        for (int i = 0; i < 3; ++i)
            sendWheel(a->Map, QPointF(100, 120), QPoint(0, 120), QPoint());
        // The wheel reports only when it rests, so the shared extent catches up later; going back
        // before that would not test a finished gesture.
        QTRY_VERIFY(Morvenland->sharedExtent == a->Map->Extent());
    } else {
        const bool middle = gesture == QLatin1String("middle button drag");
        const Qt::MouseButton button = middle ? Qt::MiddleButton : Qt::LeftButton;
        // The middle button pans without a tool, the left one only with the pan tool chosen.
        if (!middle)
            a->PanBtn->setChecked(true);
        // Queued before the press, which lasts until the release. The last move, (260, 230), is
        // also the point of release.
        QTimer::singleShot(30, [a, button]() {
            for (int step = 1; step <= 6; ++step)
                QTest::mouseMove(a->Map, QPoint(200 + 10 * step, 200 + 5 * step));
            QTest::mouseRelease(a->Map, button, {}, QPoint(260, 230));
        });
        QTest::mousePress(a->Map, button, {}, QPoint(200, 200));
    }
    const MapRectangle after = a->Map->Extent();
    QVERIFY2(!sameExtent(after, before, 1.0), describe(after));
    QVERIFY(Morvenland->sharedExtent == after);

    // One step back must reach the section before the gesture. Were each of the six moves a step,
    // it would land on the fifth move instead.
    QTest::keyClick(a->Map, Qt::Key_Backspace);
    QVERIFY2(sameExtent(a->Map->Extent(), before), describe(a->Map->Extent()));
    QTest::keyClick(a->Map, Qt::Key_Backspace);
    QVERIFY2(sameExtent(a->Map->Extent(), half), describe(a->Map->Extent()));
    // Two steps forward, over half to before and then over the whole gesture, end on its last
    // section.
    QTest::keyClick(a->Map, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(a->Map, Qt::Key_Right, Qt::AltModifier);
    QVERIFY2(sameExtent(a->Map->Extent(), after), describe(a->Map->Extent()));
}

// Supplies main() with a QApplication, which the windows need, and runs the slots of the class.
QTEST_MAIN(TestMapWindows)
#include "test_mapwindows.moc"
