// The figure map window: figure files, legend and texts, cascade, overlays,
// navigation tools and the scale text, driven through the real window.
#include "MapFixture.h"

#include "LegendFile.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "OverlayCheckBox.h"
#include "ScaleText.h"
#include "Swatch.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"
#include "WorkingDir.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

using namespace mapfixture;

// Puts MapRectangle into Qt's meta type system, so that the data tables below can hold it in a
// column and QFETCH can read it back. The macro has to stand at global scope and before the first
// addColumn<MapRectangle>.
Q_DECLARE_METATYPE(MapRectangle)

namespace {

// Gives the form a client area of `width` by `height` pixels.
void setClientSize(TPictView *view, int width, int height)
{
    // The sub window's size minus the view's size is the frame and title bar, so adding the wanted
    // size to that difference gives the outer size to ask for, whatever the style's frame is.
    QMdiSubWindow *sub = view->subWindow();
    sub->resize(sub->width() - view->width() + width, sub->height() - view->height() + height);
    // Lets the resize and the layout work reach the map before the caller reads its width.
    QCoreApplication::processEvents();
}

// A map of 512 by 512 pixels: extents in the fixture's numbers stay exact.
void useExactMap(TPictView *view)
{
    // The client area is 36 pixels higher than the map; the width has room to spare. With the
    // region 48000 m wide, 512 pixels make 93.75 m a pixel, which a double holds exactly, so tests
    // can compare extents without rounding noise.
    setClientSize(view, 800, 512 + 36);
    // A failed QCOMPARE returns from this helper and not from the test that called it: the test is
    // marked as failed but its remaining steps still run.
    QCOMPARE(view->Map->width(), 512);
    QCOMPARE(view->Map->height(), 512);
}

// Gives one flag per legend slot, index 0 standing for slot 1, so that a test can compare the
// whole pattern and not just a number.
QList<bool> shownSlots(TPictView *view)
{
    QList<bool> shown;
    for (int i = 0; i < 12; ++i) {
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // for a shown slot on a tab page that is not the current one.
        const bool swatch = !view->Shape[size_t(i)]->isHidden();
        const bool label = !view->legtxt[size_t(i)]->isHidden();
        // A slot counts as shown by its swatch. A label that disagrees gives a warning in the log
        // and does not fail the test.
        if (swatch != label)
            qWarning("slot %d: swatch and label differ", i + 1);
        shown << swatch;
    }
    return shown;
}

int countShown(TPictView *view)
{
    return int(shownSlots(view).count(true));
}

// The expected counterpart of shownSlots(): firstShown(3) is three times true followed by nine
// times false. It fits the legend's rule that the slots are shown from the first up to the highest
// one read.
QList<bool> firstShown(int k)
{
    QList<bool> list;
    for (int i = 0; i < 12; ++i)
        list << (i < k);
    return list;
}

// A text such as "255,0,0" can stand in a QStringList column and is readable when a comparison
// fails. The alpha value is left out.
QString colourOf(Swatch *swatch)
{
    const QColor c = swatch->color();
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Runs `release` once the drag started by a press has begun waiting.
void afterPress(std::function<void()> release)
{
    // Has to be called before the press. A press that starts a drag does not return until the
    // button is released, so moves written after mousePress() would come too late; the timer fires
    // inside that wait and delivers them.
    QTimer::singleShot(30, release);
}

} // namespace

// Qt runs the private slots as tests in the order of their declaration, and a slot ending in _data
// fills the table for the slot of the same name. Around each test and each table row, init() and
// cleanup() build and drop a session with its main window, so figures, the cascade position and
// the saved overlays do not carry over. The tests write figure files first, then open a window on
// them, act on it, and read the map's extent, its layers and the recorded messages.
class TestPictView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newWindow_designContents();
    void legend_data();
    void legend();
    void text_data();
    void text();
    void missingFiles_data();
    void missingFiles();
    void caption_isTheSubWindowTitle();
    void cascade_twoWindowsOfOneFigure();
    void cascade_closingAnyWindowStepsBack();
    void cascade_ownerTakesItsWindowsAlong();

    void overlays_layerTable();
    void overlays_switchOnMouseRelease();
    void overlays_keyboardTickLeavesMap();
    void overlays_placeNamesByZoom_data();
    void overlays_placeNamesByZoom();
    void overlays_placeNamesFollowAWheelZoomDrawnInTheBackground();
    void overlays_placeNamesWithOneLayer_data();
    void overlays_placeNamesWithOneLayer();
    void image_brokenReportedPerWindow_data();
    void image_brokenReportedPerWindow();
    void overlays_saveAndApplyAcrossWindows();
    void overlays_applyBeforeAnySave();
    void overlays_missingFileReportedOnce();
    void overlays_noWorkingDirReadsNothingRelative();

    void tools_toolbarAsDesigned();
    void tools_noToolDoesNothing();
    void tools_zoomIn();
    void tools_zoomInClickWithoutDrag_data();
    void tools_zoomInClickWithoutDrag();
    void cursor_positionAndLegendClass_data();
    void cursor_positionAndLegendClass();
    void tools_zoomOut_data();
    void tools_zoomOut();
    void tools_pan();
    void tools_rightButtonNeverMovesTheMap_data();
    void tools_rightButtonNeverMovesTheMap();
    void tools_middleButtonPansWithAnyTool_data();
    void tools_middleButtonPansWithAnyTool();
    void tools_wholeRegionEvenWithBoundaryOff();
    void tools_wholeRegionOfAHugeSquare();

    void scale_format_data();
    void scale_format();
    void scale_textFollowsMapWidth();

private:
    // Stands outside the slots section, otherwise Qt would take it for a test.
    TPictView *openFigure(const QString &key);

    std::unique_ptr<Session> m_session;
    // Made before the session and dropped after it, so the recorder is in place for the whole life
    // of the session's windows. It also outlives a session that a test replaces by its own.
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestPictView::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_session = std::make_unique<Session>();
    // A session made without arguments must leave the global main window set; the tests use
    // Morvenland without looking at it again. If this fails, Qt does not run the test function.
    QVERIFY(Morvenland);
}

void TestPictView::cleanup()
{
    // The session goes first, while the recorder can still take what closing the windows may
    // report.
    m_session.reset();
    m_messages.reset();
}

void TestPictView::overlays_noWorkingDirReadsNothingRelative()
{
    // A plain file where the working places should be: no working directory.
    m_session.reset();
    // Has to live to the end of the test: its destructor removes the directory, and with it the
    // file that blocks the working directory.
    QTemporaryDir blocked;
    const QString notADir = blocked.filePath(QStringLiteral("file"));
    {
        // The inner block closes the file before its path is used as a base directory.
        QFile f(notADir);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Set before the session is built and again after it, so that the blocked base is the one in
    // force when the main window starts, whatever the constructor did with it.
    WorkingDir::setBaseDir(notADir);
    m_session = std::make_unique<Session>(false);
    WorkingDir::setBaseDir(notADir);
    m_session->startMainWindow();
    QVERIFY(WorkingDir::path().isEmpty());

    // Built directly and without a figure, so the map has the seven overlays and no image layer.
    auto *view = new TPictView(Morvenland);
    MapLayers *layers = view->Map->Layers();
    QCOMPARE(layers->Count(), 7);
    for (int i = 0; i < layers->Count(); ++i) {
        const QString file = layers->at(i)->file();
        // An empty name is allowed, a relative one is not: it would be looked up in whatever
        // directory the program was started from.
        QVERIFY2(file.isEmpty() || QFileInfo(file).isAbsolute(), qPrintable(file));
    }
    // The boundary comes from the program's own data and is there. "ort2" belongs to the working
    // directory (see overlays_layerTable), so it cannot be found by name, although the layer count
    // stays at seven.
    QVERIFY(layers->item(QStringLiteral("gre")));
    QVERIFY(!layers->item(QStringLiteral("ort2")));
    view->subWindow()->close();
}

// The main window is the owner, and the window belongs to it and not to the test. A key without
// any files also gives a window, so the result can be used without a check for null. Pending
// events are handled before the return, so the window has been through its first round of showing
// and layout.
TPictView *TestPictView::openFigure(const QString &key)
{
    TPictView *view = TPictView::open(Morvenland, key);
    QCoreApplication::processEvents();
    return view;
}

void TestPictView::newWindow_designContents()
{
    // The constructor alone loads no figure, so this is the state before loading, which the error
    // cases further down expect to find untouched.
    auto *view = new TPictView(Morvenland);
    QCOMPARE(view->subWindow()->windowTitle(), QStringLiteral("Morvenland-Karte"));
    QCOMPARE(view->size(), QSize(633, 452)); // the designed client area
    QVERIFY(view->subWindow()->isVisible());
    // These numbered lines come from the form's design. Later tests look for them to prove that
    // loading stopped before the texts were replaced.
    QCOMPARE(view->titel->toPlainText(), QStringLiteral("1\n2\n3\n4\n5\n"));
    QVERIFY(!view->titel->isEnabled());
    QCOMPARE(view->infotext->toPlainText(), QStringLiteral("1\n2\n3\n"));
    QCOMPARE(view->memo1->toPlainText(), QStringLiteral("memo1\n"));
    QVERIFY(view->memo1->isReadOnly());
    QCOMPARE(view->TabPages->count(), 3);
    QCOMPARE(view->TabPages->tabText(0), QStringLiteral("Legende"));
    QCOMPARE(view->TabPages->tabText(1), QStringLiteral("Orientierung"));
    QCOMPARE(view->TabPages->tabText(2), QStringLiteral("Info"));
    QCOMPARE(view->TabPages->currentWidget(), view->Tab3);
    QCOMPARE(countShown(view), 0);
    QCOMPARE(view->mstab->parentWidget(), view->Tab1);
    for (int i = 1; i <= 12; ++i) {
        // The object names count from 1, the arrays Shape and legtxt from 0: "Shape3" is Shape[2].
        QVERIFY(view->findChild<Swatch *>(QStringLiteral("Shape%1").arg(i)));
        QVERIFY(view->findChild<QLabel *>(QStringLiteral("legtxt%1").arg(i)));
    }
    // Slot positions: slot 3 and 10 are 17 high, slot 8 and 11 labels at 48.
    QCOMPARE(view->Shape[2]->geometry(), QRect(7, 68, 33, 17));
    QCOMPARE(view->Shape[9]->geometry(), QRect(7, 228, 33, 17));
    QCOMPARE(view->Shape[11]->geometry(), QRect(7, 275, 33, 16));
    QCOMPARE(view->legtxt[7]->pos(), QPoint(48, 181));
    QCOMPARE(view->legtxt[0]->pos(), QPoint(47, 20));
    QCOMPARE(view->legtxt[0]->font().pixelSize(), 13);
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("RasterText"))->text(),
             QStringLiteral("Rastergröße: 50m*50m"));
    QCOMPARE(view->findChild<TMap *>(QStringLiteral("Map")), view->Map);
    // QCOMPARE wants both sides to be of one type, hence the quint16.
    QCOMPARE(Morvenland->mapCount, quint16(1));
}

// Legend cases: bytes of the .leg file, the slots shown afterwards, colours
// and labels of the shown slots, and the error phrase when loading stops.
void TestPictView::legend_data()
{
    QTest::addColumn<QByteArray>("legend");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("error");

    // The label is the rest of the line after the third colour number, with its leading blank: "1
    // 255 0 0 Acker" gives " Acker". The byte \xFC is the ü of Windows-1252.
    QTest::newRow("five entries")
        << QByteArray("1 255 0 0 Acker\r\n2 0 255 0 Gr\xFCnland\r\n3 0 0 255 Wasser\r\n4 10 20 30 Wald\r\n"
                      "5 1 2 3 Siedlung\r\n")
        << 5 << QStringList{"255,0,0", "0,255,0", "0,0,255", "10,20,30", "1,2,3"}
        << QStringList{" Acker", " Grünland", " Wasser", " Wald", " Siedlung"} << QString();
    // The slots below the highest one read are shown as well. Slots 1 and 2 have no line of their
    // own, so they appear black with an empty label, and three slots are expected for one entry.
    QTest::newRow("only slot 3") << QByteArray("3 200 100 50 Mitte\r\n") << 3
                                 << QStringList{"0,0,0", "0,0,0", "200,100,50"}
                                 << QStringList{"", "", " Mitte"} << QString();
    // Slot 12 ends the reading: the line for slot 1 behind it leaves no trace, and slot 1 stays
    // black and unlabelled.
    QTest::newRow("slot 12 first") << QByteArray("12 9 9 9 Rand\r\n1 1 1 1 ungelesen\r\n") << 12
                                   << (QStringList(11, "0,0,0") << "9,9,9")
                                   << (QStringList(11, QString()) << " Rand") << QString();
    // An empty file is a valid legend without entries. QByteArray("") is empty but not null, which
    // matters here: a null array stands for a file that is not written at all, as in
    // missingFiles().
    QTest::newRow("zero bytes") << QByteArray("") << 0 << QStringList() << QStringList() << QString();
    // A colour part of 256 is not refused; it comes out as 0, so the entry is black.
    QTest::newRow("colour 256 is 0") << QByteArray("1 256 0 0 a\r\n2 0 0 0 b\r\n") << 2
                                     << QStringList{"0,0,0", "0,0,0"} << QStringList{" a", " b"} << QString();
    // Unlike a file of zero bytes, a line without numbers is taken as an entry, and its number 0
    // is refused.
    QTest::newRow("lone line break") << QByteArray("\r\n") << 0 << QStringList() << QStringList()
                                     << QStringLiteral("Eintragsnummer 0");
    // The first line is correct and still nothing is shown: the entries become visible after the
    // whole file has been read, not line by line.
    QTest::newRow("non-integer") << QByteArray("1 1 1 1 a\r\n2 gr\xFCn 1 1 b\r\n") << 0 << QStringList()
                                 << QStringList() << QStringLiteral("„grün“ ist keine ganze Zahl");
    // Entry numbers run from 1 to 12. As above, the good line before the bad one does not show.
    QTest::newRow("index 13") << QByteArray("1 1 1 1 a\r\n13 1 1 1 b\r\n") << 0 << QStringList()
                              << QStringList() << QStringLiteral("Eintragsnummer 13");
}

void TestPictView::legend()
{
    QFETCH(QByteArray, legend);
    QFETCH(int, shown);
    QFETCH(QStringList, colours);
    QFETCH(QStringList, labels);
    QFETCH(QString, error);

    // Image and text are in order in every row, so the legend's bytes are the one thing that
    // differs between the rows.
    m_session->writeFigure(QStringLiteral("532"), true, legend, figureText(QStringLiteral("Abb. CD.5.3.2"), 30));
    TPictView *view = openFigure(QStringLiteral("532"));

    QCOMPARE(shownSlots(view), firstShown(shown));
    // Rows with an error expect 0 shown slots, so the loop does not reach into their empty colour
    // and label lists.
    for (int i = 0; i < shown; ++i) {
        QCOMPARE(colourOf(view->Shape[size_t(i)]), colours.at(i));
        QCOMPARE(view->legtxt[size_t(i)]->text(), labels.at(i));
    }
    if (error.isEmpty()) {
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(view->subWindow()->windowTitle(), QStringLiteral("Abb. CD.5.3.2"));
    } else {
        // The loading stops: one error naming file and line, the legend and
        // the texts stay as they were, the image is shown.
        QCOMPARE(m_messages->texts().size(), 1);
        QCOMPARE(m_messages->kinds().first(), Messages::Kind::Error);
        const QString text = m_messages->texts().first();
        QVERIFY2(text.contains(error), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("abb532.leg")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Zeile ")), qPrintable(text));
        // The texts are read after the legend, so an error in the legend also keeps the caption at
        // its designed value.
        QCOMPARE(view->subWindow()->windowTitle(), QStringLiteral("Morvenland-Karte"));
        QCOMPARE(view->titel->toPlainText(), QStringLiteral("1\n2\n3\n4\n5\n"));
        // Seven overlays and the figure's image, which was added before the legend was read.
        QCOMPARE(view->Map->Layers()->Count(), 8);
    }
}

void TestPictView::text_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("infotext");
    QTest::addColumn<QString>("memo1");

    const QByteArray full23 = figureText(QStringLiteral("Abb. CD.7.1"), 23);
    // Missing lines count as empty ones. titel still gets five line breaks, one after each of its
    // five lines; infotext gets three, as its four lines have none after the last.
    QTest::newRow("one line") << QByteArray("Abb. CD.7.1\r\n") << "Abb. CD.7.1" << "\n\n\n\n\n"
                              << "\n\n\n" << "\n";
    QTest::newRow("fifteen information lines")
        << full23 << "Abb. CD.7.1" << "Zeile 2\nZeile 3\nZeile 4\nZeile 5\nZeile 6\n"
        << "Zeile 8\nZeile 9\nZeile 10\nZeile 11" << "\n";
    QTest::newRow("23 lines leave memo1 empty")
        << full23 << "Abb. CD.7.1" << "Zeile 2\nZeile 3\nZeile 4\nZeile 5\nZeile 6\n"
        << "Zeile 8\nZeile 9\nZeile 10\nZeile 11" << "\n";
    QTest::newRow("24 lines") << figureText(QStringLiteral("Abb. CD.7.1"), 24) << "Abb. CD.7.1"
                              << "Zeile 2\nZeile 3\nZeile 4\nZeile 5\nZeile 6\n"
                              << "Zeile 8\nZeile 9\nZeile 10\nZeile 11" << "Zeile 24\n\n";
    // The last line has no line break at its end and is still read in full.
    QTest::newRow("missing lines at the end")
        << QByteArray("Abb. CD.7.1\r\nTitel eins\r\nTitel zwei") << "Abb. CD.7.1"
        << "Titel eins\nTitel zwei\n\n\n\n" << "\n\n\n" << "\n";
    // \x96 is a dash in Windows-1252 and a control character in Latin-1, so the row tells the two
    // apart. The literals are split after \xDC and \xE4 because the next letters, b and c, are hex
    // digits and would be taken into the escape.
    QTest::newRow("windows-1252 text")
        << QByteArray("Abb. CD.7.1 \x96 \xDC" "berblick\r\nFl\xE4" "che\r\n") << "Abb. CD.7.1 – Überblick"
        << "Fläche\n\n\n\n\n" << "\n\n\n" << "\n";
}

void TestPictView::text()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, caption);
    QFETCH(QString, titel);
    QFETCH(QString, infotext);
    QFETCH(QString, memo1);

    // The legend is the smallest valid one. With a faulty legend the loading would stop before it
    // came to the text.
    m_session->writeFigure(QStringLiteral("71"), true, QByteArray("1 1 1 1 a\r\n"), text);
    TPictView *view = openFigure(QStringLiteral("71"));
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(view->subWindow()->windowTitle(), caption);
    QCOMPARE(view->titel->toPlainText(), titel);
    QCOMPARE(view->infotext->toPlainText(), infotext);
    QCOMPARE(view->memo1->toPlainText(), memo1);
}

void TestPictView::missingFiles_data()
{
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("legend");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("shown");

    // The files are read in the order image, legend, text, and the first missing one ends the
    // loading. Here the legend exists, yet no slot is shown. Without the image the map keeps its
    // seven overlays.
    QTest::newRow("image") << false << true << "Abbildung noch nicht eingefügt!" << 7 << 0;
    QTest::newRow("legend") << true << false << "Legende noch nicht erstellt!" << 8 << 0;
    // The text comes last, so image and legend are already in place: eight layers, and two slots
    // because the single entry is for slot 2.
    QTest::newRow("text") << true << true << "Textinformation noch nicht erstellt!" << 8 << 2;
}

void TestPictView::missingFiles()
{
    QFETCH(bool, image);
    QFETCH(bool, legend);
    QFETCH(QString, message);
    QFETCH(int, layers);
    QFETCH(int, shown);

    // A null array means that the file is not written. The row for the missing text is recognised
    // by the beginning of its message, so changing that message's wording also changes which files
    // exist.
    m_session->writeFigure(QStringLiteral("88"), image, legend ? QByteArray("2 1 1 1 b\r\n") : QByteArray(),
                           message.startsWith(QStringLiteral("Text")) ? QByteArray()
                                                                      : figureText(QStringLiteral("Abb. CD.8.8"), 30));
    TPictView *view = openFigure(QStringLiteral("88"));
    QCOMPARE(m_messages->texts(), QStringList{message});
    // A missing file is a piece of information for the user, while a faulty one is an error (see
    // legend()).
    QCOMPARE(m_messages->kinds().first(), Messages::Kind::Information);
    QCOMPARE(view->Map->Layers()->Count(), layers);
    QCOMPARE(countShown(view), shown);
    // The caption stands in the text file, which none of the three rows gets as far as reading.
    QCOMPARE(view->subWindow()->windowTitle(), QStringLiteral("Morvenland-Karte"));
    QCOMPARE(view->infotext->toPlainText(), QStringLiteral("1\n2\n3\n"));
    QVERIFY(view->subWindow()->isVisible());
    QCOMPARE(Morvenland->mapCount, quint16(1));
}

void TestPictView::caption_isTheSubWindowTitle()
{
    m_session->writeStandardFigure(QStringLiteral("5211"));
    TPictView *view = openFigure(QStringLiteral("5211"));
    // The caption has to arrive in two places, in the view and in the sub window around it, and
    // further down in the main window's list of child windows.
    QCOMPARE(view->windowTitle(), QStringLiteral("Abb. CD.5211"));
    QCOMPARE(view->subWindow()->windowTitle(), QStringLiteral("Abb. CD.5211"));
    QCOMPARE(Morvenland->childWindows().first()->windowTitle().left(3), QStringLiteral("Abb"));
}

void TestPictView::cascade_twoWindowsOfOneFigure()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    // The starting point depends on the main window, so it is read and not assumed. Each window
    // opened takes the current position and moves it on by 30 pixels both ways: two windows, 60
    // pixels.
    const int left = Morvenland->nextMapLeft;
    const int top = Morvenland->nextMapTop;
    TPictView *first = openFigure(QStringLiteral("532"));
    TPictView *second = openFigure(QStringLiteral("532"));
    QVERIFY(first != second);
    QCOMPARE(first->subWindow()->pos(), QPoint(left, top));
    QCOMPARE(second->subWindow()->pos(), QPoint(left + 30, top + 30));
    QCOMPARE(Morvenland->nextMapLeft, left + 60);
    QCOMPARE(Morvenland->nextMapTop, top + 60);
    QCOMPARE(Morvenland->mapCount, quint16(2));
    // Independent: their layers are their own.
    QVERIFY(first->Map->Layers()->at(7) != second->Map->Layers()->at(7));
}

void TestPictView::cascade_closingAnyWindowStepsBack()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    const int left = Morvenland->nextMapLeft;
    TPictView *first = openFigure(QStringLiteral("532"));
    openFigure(QStringLiteral("532"));
    TPictView *missing = openFigure(QStringLiteral("999")); // no files: still a map window
    QCOMPARE(Morvenland->mapCount, quint16(3));

    // A QPointer turns null when its object is deleted, which makes the end of the sub window
    // observable without touching freed memory.
    QPointer<QMdiSubWindow> firstSub = first->subWindow();
    QPointer<TMap> firstMap = first->Map;
    QVERIFY(firstSub->close());
    // The deletion happens later, from the event loop, so the test has to wait for it.
    QTRY_VERIFY(!firstSub);
    QCOMPARE(Morvenland->mapCount, quint16(2));
    // Three windows had moved the position to left + 90. Closing one takes back a single step,
    // even though it was the first window and not the last.
    QCOMPARE(Morvenland->nextMapLeft, left + 60);

    TPictView *next = openFigure(QStringLiteral("532"));
    QCOMPARE(next->subWindow()->pos().x(), left + 60);

    missing->subWindow()->close();
    // Checked straight after close(), without waiting: the count must go down with the closing
    // itself and not with the later deletion. The window without files had been counted like the
    // others.
    QCOMPARE(Morvenland->mapCount, quint16(2));
    QCOMPARE(Morvenland->nextMapLeft, left + 60);
}

void TestPictView::cascade_ownerTakesItsWindowsAlong()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    const int left = Morvenland->nextMapLeft;
    // An owner other than the main window, to show that a map window goes when its owner goes.
    auto *owner = new QObject;
    QPointer<TPictView> view = TPictView::open(owner, QStringLiteral("532"));
    QCOMPARE(Morvenland->mapCount, quint16(1));
    delete owner;
    // The window may end after its owner, in the event loop, so the test waits. Then the count and
    // the cascade position must be back where they were, just as after a close by hand.
    QTRY_VERIFY(!view);
    QCOMPARE(Morvenland->mapCount, quint16(0));
    QCOMPARE(Morvenland->nextMapLeft, left);
}

void TestPictView::overlays_layerTable()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    MapLayers *layers = view->Map->Layers();
    QCOMPARE(layers->Count(), 8);

    struct Expected
    {
        const char *name;
        // True for the layers whose file lies in the session's working directory; the others come
        // from data/shapes in the program directory.
        bool working;
        int colour;
        int size;
        // -1 means that the style is not compared for this row; in the same way a null label skips
        // the label checks.
        int style;
        const char *label;
        bool visible;
    };
    // Bottom to top (index 7 is drawn first).
    const Expected rows[] = {
        {"wld", false, 0x008000, 1, -1, nullptr, false},
        {"sfl", false, 0x808080, 1, -1, nullptr, false},
        {"gre", false, 0xC0DCC0, 3, -1, nullptr, true},
        {"str", true, 0x000080, 1, -1, nullptr, false},
        {"gew", true, 0xFF0000, 1, -1, nullptr, false},
        {"ort1", false, 0xD0FFFF, 3, 0, "GEMEINDE", false},
        {"ort2", true, 0xD0FFFF, 3, 0, "STADT_Name", false},
    };
    // The image has the highest index, so it is drawn first and lies under the overlays.
    MapLayer *image = layers->at(7);
    QCOMPARE(image->kind(), MapLayer::Kind::Image);
    QCOMPARE(image->file(), m_session->programDir() + QStringLiteral("data/tifs/abb532.tif"));
    for (int i = 0; i < 7; ++i) {
        const Expected &e = rows[i];
        // The table runs from bottom to top and the layer list from top to bottom: row 0, "wld",
        // is layer 6, and row 6, "ort2", is layer 0.
        MapLayer *layer = layers->at(6 - i);
        QCOMPARE(layer->name(), QString::fromLatin1(e.name));
        QCOMPARE(layer->kind(), MapLayer::Kind::Shape);
        const QString expectedFile = e.working ? m_session->workingDir() + QString::fromLatin1(e.name)
                                               : m_session->programDir() + QStringLiteral("data/shapes/")
                                                     + QString::fromLatin1(e.name);
        QCOMPARE(layer->file(), expectedFile);
        QVERIFY2(layer->errorText().isEmpty(), qPrintable(layer->errorText()));
        QCOMPARE(layer->symbol().color, e.colour);
        QCOMPARE(layer->symbol().size, e.size);
        if (e.style >= 0)
            QCOMPARE(layer->symbol().style, e.style);
        if (e.label) {
            QCOMPARE(layer->labelField(), QString::fromLatin1(e.label));
            QCOMPARE(layer->labelHorzalignment(), 3);
        }
        QCOMPARE(layer->visible(), e.visible);
    }
    // The switches: only the boundary ticked.
    QVERIFY(view->cbGren->isChecked());
    for (OverlayCheckBox *box : {view->cbOrte, view->cbStra, view->cbFlue, view->cbSifl, view->cbWald})
        QVERIFY(!box->isChecked());
    QCOMPARE(view->cbStra->text(), QStringLiteral("Fernverkehrsstraßen"));
    QCOMPARE(view->cbFlue->pos(), QPoint(14, 119));
    QCOMPARE(view->cbWald->pos(), QPoint(14, 240));
    QCOMPARE(view->cbWald->height(), 31);
    QVERIFY(view->findChild<QPlainTextEdit *>(QStringLiteral("Memo3"))->toPlainText().contains(
        QStringLiteral("LANDSAT-5-TM")));
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestPictView::overlays_switchOnMouseRelease()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    // The page with the switches has to be the current one, or they would not be visible and could
    // take neither click nor focus.
    view->TabPages->setCurrentWidget(view->Tab2);
    MapLayers *layers = view->Map->Layers();

    const struct
    {
        OverlayCheckBox *box;
        const char *layer;
    } switches[] = {{view->cbWald, "wld"}, {view->cbSifl, "sfl"}, {view->cbStra, "str"},
                    {view->cbFlue, "gew"}, {view->cbGren, "gre"}};
    for (const auto &s : switches) {
        // Read from the layer and not assumed, because the boundary starts visible and is switched
        // off here, while the other four are switched on.
        const bool before = layers->item(QString::fromLatin1(s.layer))->visible();
        // A check box reacts to clicks on its indicator or its text, so the click goes to the left
        // end of the box. Its middle may be empty space when the text is short.
        QTest::mouseClick(s.box, Qt::LeftButton, {}, QPoint(8, 15));
        QCOMPARE(s.box->isChecked(), !before);
        QCOMPARE(layers->item(QString::fromLatin1(s.layer))->visible(), !before);
    }
    // Place names in the whole-region view: "ort1".
    QTest::mouseClick(view->cbOrte, Qt::LeftButton, {}, QPoint(8, 15));
    QVERIFY(layers->item(QStringLiteral("ort1"))->visible());
    // One switch serves both place-name layers, and at most one of them shows: "ort1" for the wide
    // view, "ort2" for the near one.
    QVERIFY(!layers->item(QStringLiteral("ort2"))->visible());
}

void TestPictView::overlays_keyboardTickLeavesMap()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    view->TabPages->setCurrentWidget(view->Tab2);
    view->cbStra->setFocus();
    // The space key ticks the box without a mouse release, and the release is what passes the tick
    // on to the layer.
    QTest::keyClick(view->cbStra, Qt::Key_Space);
    QVERIFY(view->cbStra->isChecked());
    view->Map->redraw();
    QVERIFY(!view->Map->Layers()->item(QStringLiteral("str"))->visible());
    // The place names follow at any redraw.
    view->cbOrte->setFocus();
    QTest::keyClick(view->cbOrte, Qt::Key_Space);
    // Before the redraw the tick alone has no effect here either. The difference is that each
    // redraw works out the place names anew from the box and the zoom, which it does not do for
    // the roads.
    QVERIFY(!view->Map->Layers()->item(QStringLiteral("ort1"))->visible());
    view->Map->redraw();
    QVERIFY(view->Map->Layers()->item(QStringLiteral("ort1"))->visible());
}

void TestPictView::overlays_placeNamesByZoom_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole region") << kRegionWidth << true << "ort1";
    // 93.75 m is one pixel of the whole region on a map of 512 pixels. The view is 24093.75 m
    // wide, just above the limit of 24000.
    QTest::newRow("just over half") << kRegionWidth / 2 + 93.75 << true << "ort1";
    // The limit itself belongs to the near view: at exactly 24000 m "ort2" shows, so "ort1" needs
    // a width greater than half the region.
    QTest::newRow("exactly half") << kRegionWidth / 2 << true << "ort2";
    QTest::newRow("a quarter") << kRegionWidth / 4 << true << "ort2";
    // The empty name matches neither layer, so both are expected to be off.
    QTest::newRow("unticked") << kRegionWidth / 4 << false << "";
}

void TestPictView::overlays_placeNamesByZoom()
{
    QFETCH(double, width);
    QFETCH(bool, ticked);
    QFETCH(QString, shown);

    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    view->cbOrte->setChecked(ticked);
    const MapRectangle r = region();
    const double cx = r.left + r.width / 2;
    // The top edge has the larger coordinate, as northing grows upwards: half the height is
    // subtracted to get the centre and added again to get the top of the new extent.
    const double cy = r.top - r.height / 2;
    view->Map->setExtent(MapRectangle{cx - width / 2, cy + width / 2, width, width});
    // The row at the limit needs the width to be exact. A square extent on the square map is not
    // widened to fit, so it must come back unchanged.
    QCOMPARE(view->Map->Extent().width, width);
    view->Map->redraw();
    QCOMPARE(view->Map->Layers()->item(QStringLiteral("ort1"))->visible(), shown == QLatin1String("ort1"));
    QCOMPARE(view->Map->Layers()->item(QStringLiteral("ort2"))->visible(), shown == QLatin1String("ort2"));
}

// A wheel zoom into the map: the window goes on showing the last frame
// while the new view is drawn in the background; once it is there, the
// place names of the near view are on, the scale follows, and the frame is
// the one drawn at once.
void TestPictView::overlays_placeNamesFollowAWheelZoomDrawnInTheBackground()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    view->cbOrte->setChecked(true);
    view->Map->setExtent(region());
    view->Map->redraw();
    QVERIFY(view->Map->Layers()->item(QStringLiteral("ort1"))->visible());
    // Taken as the frame that the window should go on showing while the next one is being drawn.
    const QImage whole = view->Map->picture();
    const QString scaleBefore = view->mstab->text();

    // Four notches forward: a view 0.41 of the region wide.
    const QPointF at(256, 256);
    // 120 units are one notch of a wheel. 0.41 of 48000 m is about 19700 m, below the limit of
    // 24000, so the place names must change from "ort1" to "ort2".
    QWheelEvent wheel(at, view->Map->mapToGlobal(at), QPoint(), QPoint(0, 4 * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->Map, &wheel);
    QVERIFY(wheel.isAccepted());
    view->Map->finishZoom();
    view->Map->repaint();
    // No events are handled between the repaint and these two checks, so the background drawing
    // cannot have been finished in between.
    QVERIFY(view->Map->drawingInBackground());
    QCOMPARE(view->Map->picture(), whole);

    // The waiting handles events, which lets the finished picture reach the map. The layers and
    // the scale are looked at only after that.
    QTRY_VERIFY(!view->Map->drawingInBackground());
    QVERIFY(!view->Map->Layers()->item(QStringLiteral("ort1"))->visible());
    QVERIFY(view->Map->Layers()->item(QStringLiteral("ort2"))->visible());
    QVERIFY(view->mstab->text() != scaleBefore);
    // The same view drawn anew at once, after another one.
    const QImage shown = view->Map->picture();
    const MapRectangle near = view->Map->Extent();
    // Going to the whole region and back makes the map draw the near view again, so the comparison
    // does not hold a picture against itself.
    view->Map->setExtent(region());
    view->Map->redraw();
    view->Map->setExtent(near);
    view->Map->redraw();
    // The pictures can be equal pixel by pixel only if the extent comes back without the slightest
    // change.
    QCOMPARE(view->Map->Extent(), near);
    QCOMPARE(shown, view->Map->picture());
}

void TestPictView::overlays_placeNamesWithOneLayer_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("shown"); // the layer that is there
    QTest::newRow("no ort2, whole region") << "ort2" << kRegionWidth << true;
    // The layer that is left does not stand in for the missing one: without "ort2" the near view
    // has no place names at all.
    QTest::newRow("no ort2, a quarter") << "ort2" << kRegionWidth / 4 << false;
    QTest::newRow("no ort1, whole region") << "ort1" << kRegionWidth << false;
    QTest::newRow("no ort1, a quarter") << "ort1" << kRegionWidth / 4 << true;
}

// Each place-name layer follows the zoom on its own when the other one is
// not among the map's layers.
void TestPictView::overlays_placeNamesWithOneLayer()
{
    QFETCH(QString, missing);
    QFETCH(double, width);
    QFETCH(bool, shown);

    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    MapLayers *layers = view->Map->Layers();
    for (int i = 0; i < layers->Count(); ++i) {
        if (layers->at(i)->name() == missing) {
            layers->Remove(i);
            // Leaves the loop at once, because after Remove() the following layers have moved up
            // by one index.
            break;
        }
    }
    QVERIFY(!layers->item(missing));
    const QString other = missing == QLatin1String("ort1") ? QStringLiteral("ort2") : QStringLiteral("ort1");
    MapLayer *remaining = layers->item(other);
    QVERIFY(remaining);
    // Starts from the opposite of what is expected, so the check cannot pass unless the redraw
    // really sets the layer.
    remaining->setVisible(!shown);
    view->cbOrte->setChecked(true);
    const MapRectangle r = region();
    const double cx = r.left + r.width / 2;
    const double cy = r.top - r.height / 2;
    view->Map->setExtent(MapRectangle{cx - width / 2, cy + width / 2, width, width});
    view->Map->redraw();
    QCOMPARE(remaining->visible(), shown);
    // Unticked, nothing shows.
    view->cbOrte->setChecked(false);
    view->Map->redraw();
    QVERIFY(!remaining->visible());
}

void TestPictView::image_brokenReportedPerWindow_data()
{
    QTest::addColumn<QByteArray>("broken");
    QTest::newRow("not an image") << QByteArray("kaputt");
    QTest::newRow("empty") << QByteArray("");
    // The length is given because the data contain zero bytes; without it the array would end at
    // the first of them.
    QTest::newRow("cut TIFF header") << QByteArray("II*\0\x08\0\0\0", 8);
}

// A figure image that cannot be read is reported by every window that opens
// it, once: not again at each paint, and again when the file breaks anew
// after it was mended.
void TestPictView::image_brokenReportedPerWindow()
{
    QFETCH(QByteArray, broken);
    m_session->writeStandardFigure(QStringLiteral("532"));
    const QString tif = QStringLiteral("data/tifs/abb532.tif");
    // Keeps the sound image for mending the file later on. The lambda gives an empty array if the
    // file cannot be opened, which the next check catches.
    const QByteArray good = [this, &tif]() {
        QFile f(m_session->programDir() + tif);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!good.isEmpty());
    QVERIFY(m_session->program.write(tif, broken));

    // Counts the messages that name this figure, so that a message about something else does not
    // disturb the numbers. The count runs on through the test: 1, 2, 2 and then 3.
    const auto brokenMessages = [this]() {
        return m_messages->texts().filter(QStringLiteral("abb532")).size();
    };
    TPictView *first = openFigure(QStringLiteral("532"));
    QTRY_COMPARE(brokenMessages(), 1);
    // Both ways to a new picture are tried, a redraw of the map and a repaint of the window.
    for (int i = 0; i < 3; ++i) {
        first->Map->redraw();
        first->subWindow()->repaint();
    }
    // Gives a late second message time to arrive. Without the wait the unchanged count would prove
    // nothing.
    QTest::qWait(20);
    QCOMPARE(brokenMessages(), 1);

    // Closed and opened again: the new window says so too.
    first->subWindow()->close();
    // Deferred deletions are delivered here explicitly, so that the first window is really gone
    // before the second one opens on the same file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TPictView *second = openFigure(QStringLiteral("532"));
    QTRY_COMPARE(brokenMessages(), 2);
    second->subWindow()->close();

    // Mended, the figure opens without a word; broken again, it is reported.
    QVERIFY(m_session->program.write(tif, good));
    openFigure(QStringLiteral("532"));
    QTest::qWait(20);
    QCOMPARE(brokenMessages(), 2);
    QTest::qWait(20); // a new modification time
    // The extra byte makes this broken file differ from the first one in content and size, besides
    // its time.
    QVERIFY(m_session->program.write(tif, broken + QByteArray("!")));
    openFigure(QStringLiteral("532"));
    QTRY_COMPARE(brokenMessages(), 3);
    QCOMPARE(m_messages->kinds().first(), Messages::Kind::Error);
}

void TestPictView::overlays_saveAndApplyAcrossWindows()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *first = openFigure(QStringLiteral("532"));
    // Ticked by code, without a mouse release, so the map's layers do not follow. What is saved
    // must therefore come from the boxes.
    first->cbGren->setChecked(false);
    first->cbOrte->setChecked(true);
    first->cbWald->setChecked(true);
    first->cbFlue->setChecked(true);
    QTest::mouseClick(first->ToolBar->widgetForAction(first->putBtn), Qt::LeftButton);
    // place names, roads, forest, settlement, boundary, rivers
    QCOMPARE(Morvenland->savedOverlays, (std::array<bool, 6>{true, false, true, false, false, true}));
    // The saved state lies in the main window and has to survive the window it was taken from.
    first->subWindow()->close();
    QCoreApplication::processEvents();

    TPictView *second = openFigure(QStringLiteral("532"));
    QTest::mouseClick(second->ToolBar->widgetForAction(second->getBtn), Qt::LeftButton);
    QVERIFY(second->cbOrte->isChecked());
    QVERIFY(!second->cbStra->isChecked());
    QVERIFY(second->cbWald->isChecked());
    QVERIFY(!second->cbSifl->isChecked());
    QVERIFY(!second->cbGren->isChecked());
    QVERIFY(second->cbFlue->isChecked());
    MapLayers *layers = second->Map->Layers();
    // No redraw is asked for in between: applying the saved state must bring the layers up to date
    // by itself, the place names included.
    QVERIFY(layers->item(QStringLiteral("ort1"))->visible());
    QVERIFY(!layers->item(QStringLiteral("str"))->visible());
    QVERIFY(layers->item(QStringLiteral("wld"))->visible());
    QVERIFY(!layers->item(QStringLiteral("sfl"))->visible());
    QVERIFY(!layers->item(QStringLiteral("gre"))->visible());
    QVERIFY(layers->item(QStringLiteral("gew"))->visible());
}

void TestPictView::overlays_applyBeforeAnySave()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    // Before the first save the stored switches are all off, so applying them takes away even the
    // boundary, which a new window shows.
    view->getBtnClick();
    QVERIFY(!view->cbGren->isChecked());
    // The last layer is the figure's image; it has no switch and is left out.
    for (int i = 0; i < view->Map->Layers()->Count() - 1; ++i)
        QVERIFY2(!view->Map->Layers()->at(i)->visible(), qPrintable(view->Map->Layers()->at(i)->name()));
}

void TestPictView::overlays_missingFileReportedOnce()
{
    // A forest layer that cannot be read: one message for every window that
    // shows it, the windows work without it.
    QVERIFY(QFile::remove(m_session->programDir() + QStringLiteral("data/shapes/wld.shp")));
    // Two kinds of failure side by side: the forest's .shp file is gone, the settlement's is there
    // but is not a shape file. The files are spoiled before the first window opens and reads them.
    QVERIFY(m_session->program.write(QStringLiteral("data/shapes/sfl.shp"), QByteArray("kaputt")));
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *first = openFigure(QStringLiteral("532"));
    TPictView *second = openFigure(QStringLiteral("532"));
    // Two windows and two bad layers still give two messages, not four: one for each layer.
    QTRY_COMPARE(m_messages->texts().size(), 2);
    // Time for a repeated message to turn up before the count is checked once more.
    QTest::qWait(50);
    QCOMPARE(m_messages->texts().size(), 2);
    QVERIFY2(m_messages->texts().filter(QStringLiteral("wld")).size() == 1, qPrintable(m_messages->texts().join('|')));
    QVERIFY2(m_messages->texts().filter(QStringLiteral("sfl")).size() == 1, qPrintable(m_messages->texts().join('|')));
    for (TPictView *view : {first, second}) {
        // The layer stays in the list with an empty extent, so the switch keeps its target and the
        // code that works with it needs no special case.
        QVERIFY(view->Map->Layers()->item(QStringLiteral("wld"))->Extent().isEmpty());
        view->cbWald->setChecked(true);
        view->cbWaldMouseUp();
        view->fExtClick();
        // The empty layer must not pull the whole-region view out of place.
        QVERIFY2(sameExtent(view->Map->Extent(), region(), 1e-3), describe(view->Map->Extent()));
    }
}

void TestPictView::tools_toolbarAsDesigned()
{
    TPictView *view = openFigure(QStringLiteral("999"));
    // The separators are actions too and are part of the order.
    const QStringList expected{"PrintBtn", "ToolButton5", "ZoomInBtn", "ZoomOutBtn", "PanBtn", "MeasureBtn",
                               "fExt",     "FindBtn",     "ToolButton6", "putBtn",  "getBtn"};
    QStringList names;
    for (QAction *action : view->ToolBar->actions())
        names << action->objectName();
    QCOMPARE(names, expected);
    QVERIFY(view->ToolButton5->isSeparator());
    QVERIFY(view->ToolButton6->isSeparator());
    for (QAction *tool : {view->ZoomInBtn, view->ZoomOutBtn, view->PanBtn}) {
        QVERIFY(tool->isCheckable());
        QVERIFY(!tool->isChecked());
    }
    for (QAction *action : {view->PrintBtn, view->ZoomInBtn, view->ZoomOutBtn, view->PanBtn, view->fExt,
                            view->putBtn, view->getBtn}) {
        QWidget *button = view->ToolBar->widgetForAction(action);
        QVERIFY(!action->icon().isNull());
        QVERIFY(!button->toolTip().isEmpty());
        QVERIFY(!button->accessibleName().isEmpty());
    }
    // One tool at a time, and the chosen one cannot be released.
    QWidget *zoomIn = view->ToolBar->widgetForAction(view->ZoomInBtn);
    QWidget *pan = view->ToolBar->widgetForAction(view->PanBtn);
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QVERIFY(view->ZoomInBtn->isChecked());
    QTest::mouseClick(pan, Qt::LeftButton);
    QVERIFY(view->PanBtn->isChecked());
    QVERIFY(!view->ZoomInBtn->isChecked());
    // A second click on the chosen tool leaves it chosen. Once a tool has been picked, the user
    // can change it but not get back to having none.
    QTest::mouseClick(pan, Qt::LeftButton);
    QVERIFY(view->PanBtn->isChecked());
}

void TestPictView::tools_noToolDoesNothing()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    const MapRectangle before = view->Map->Extent();
    // Not an extent that the map would arrive at by itself, so a write to sharedExtent would show
    // even if the map had not moved.
    const MapRectangle sentinel{1, 2, 3, 4};
    Morvenland->sharedExtent = sentinel;
    // With no tool chosen the press returns at once, so move and release can simply follow;
    // afterPress() is not needed.
    QTest::mousePress(view->Map, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(view->Map, QPoint(200, 200));
    QTest::mouseRelease(view->Map, Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(view->Map->Extent() == before);
    QVERIFY(Morvenland->sharedExtent == sentinel);
}

void TestPictView::tools_zoomIn()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    view->fExtClick();
    const MapRectangle whole = view->Map->Extent();
    QVERIFY2(sameExtent(whole, region()), describe(whole));
    view->ZoomInBtn->setChecked(true);

    // Drag from pixel (128, 128) to (256, 256): a quarter of the width.
    afterPress([view]() {
        QTest::mouseMove(view->Map, QPoint(192, 192));
        QTest::mouseMove(view->Map, QPoint(256, 256));
        QTest::mouseRelease(view->Map, Qt::LeftButton, {}, QPoint(256, 256));
    });
    // Comes back after the release, so the new extent is in place on the next line.
    QTest::mousePress(view->Map, Qt::LeftButton, {}, QPoint(128, 128));
    const double s = kRegionWidth / 512;
    // 128 pixels of 93.75 m are 12000 m. The section starts 12000 m east and south of the region's
    // corner and is 12000 m wide and high.
    const MapRectangle expected{whole.left + 128 * s, whole.top - 128 * s, 128 * s, 128 * s};
    QVERIFY2(sameExtent(view->Map->Extent(), expected, 1e-3), describe(view->Map->Extent()));
    QVERIFY(Morvenland->sharedExtent == view->Map->Extent());
}

void TestPictView::tools_zoomInClickWithoutDrag_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<MapRectangle>("expected");
    // Before: (20000, 40000, 8000 x 8000) on 512 pixels, 15.625 m a pixel.
    // Zoomed in by two about the pressed point, which stays where it is.
    QTest::newRow("click") << QPoint(384, 128) << QPoint(384, 128) << MapRectangle{23000, 39000, 4000, 4000};
    QTest::newRow("click in the middle") << QPoint(256, 256) << QPoint(256, 256)
                                         << MapRectangle{22000, 38000, 4000, 4000};
    // A shaky hand counts as a click, and the pressed point decides, not the released one: 20000 +
    // 100 × 15.625 = 21562.5, less 100/512 of 4000, gives 20781.25.
    QTest::newRow("a jitter of two pixels") << QPoint(100, 100) << QPoint(102, 101)
                                            << MapRectangle{20781.25, 39218.75, 4000, 4000};
    // A band of four pixels is a rectangle: it is shown (fitted, centred).
    QTest::newRow("band of 8 x 4 pixels") << QPoint(100, 100) << QPoint(108, 104)
                                          << MapRectangle{21562.5, 38468.75, 125, 125};
}

void TestPictView::tools_zoomInClickWithoutDrag()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(MapRectangle, expected);
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    view->Map->setExtent(MapRectangle{20000, 40000, 8000, 8000});
    view->ZoomInBtn->setChecked(true);
    // The move is sent for the plain clicks too, where it goes to the pressed pixel itself and
    // must not turn the click into a drag.
    afterPress([view, release]() {
        QTest::mouseMove(view->Map, release);
        QTest::mouseRelease(view->Map, Qt::LeftButton, {}, release);
    });
    QTest::mousePress(view->Map, Qt::LeftButton, {}, press);
    const MapRectangle after = view->Map->Extent();
    QVERIFY2(sameExtent(after, expected, 1e-3), describe(after));
    QVERIFY(Morvenland->sharedExtent == after);
}

void TestPictView::cursor_positionAndLegendClass_data()
{
    QTest::addColumn<MapRectangle>("extent");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    // The figure covers the region with 40 x 30 cells of 1200 x 1600 m;
    // cell (column, row) has class (column / 4 + row / 4) % 4.
    const MapRectangle whole = region();
    // 121 × 93.75 m = 11343.75 m east of the region's edge at 16000, rounded to 27344. That is
    // column 9 of the 1200 m cells; 25 pixels down is row 1. (9 / 4 + 1 / 4) % 4 = 2 in whole
    // numbers, the third class, which is legend row 2 counted from 0.
    QTest::newRow("class 3, cell (9, 1)") << whole << QPoint(121, 25)
                                          << QStringLiteral("Rechtswert 27344 m, Hochwert 61656 m\n0,8 bis 1,0 GV/ha")
                                          << 2;
    QTest::newRow("class 1, cell (0, 0)") << whole << QPoint(3, 3)
                                          << QStringLiteral("Rechtswert 16281 m, Hochwert 63719 m\n0,0 bis 0,4 GV/ha")
                                          << 0;
    // Column 12 and row 0 give 12 / 4 = 3, the fourth class.
    QTest::newRow("class 4, cell (12, 0)") << whole << QPoint(160, 8)
                                           << QStringLiteral("Rechtswert 31000 m, Hochwert 63250 m\n\u00fcber 1,0 GV/ha")
                                           << 3;
    // Outside the figure: nothing.
    QTest::newRow("beside the figure") << MapRectangle{0, 80000, 80000, 80000} << QPoint(10, 10) << QString() << -1;
}

void TestPictView::cursor_positionAndLegendClass()
{
    QFETCH(MapRectangle, extent);
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);
    QFETCH(int, row);
    // The legend's labels keep their leading blank in the window, while the cursor text is
    // expected without it.
    m_session->writeFigure(QStringLiteral("433"), true,
                           QByteArray("1 230 230 160 0,0 bis 0,4 GV/ha\r\n2 40 140 40 0,4 bis 0,8 GV/ha\r\n"
                                      "3 60 90 220 0,8 bis 1,0 GV/ha\r\n4 200 60 50 \xFC" "ber 1,0 GV/ha\r\n"),
                           figureText(QStringLiteral("Abb. 4.3.3"), 30));
    TPictView *view = openFigure(QStringLiteral("433"));
    useExactMap(view);
    view->Map->setExtent(extent);
    view->Map->redraw();
    QTest::mouseMove(view->Map, pixel);
    // The text may come some time after the mouse move, so the test waits for it. The highlighted
    // row is read only once the text is there.
    QTRY_COMPARE(view->cursorText(), text);
    QCOMPARE(view->highlightedLegendRow(), row);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(view->legtxt[size_t(i)]->font().bold(), i == row);
    if (!text.isEmpty())
        QTRY_COMPARE(QToolTip::text(), text);

    // Leaving the map clears it.
    QEvent leave(QEvent::Leave);
    // Leaving is sent as an event of its own, so the test does not depend on where the real
    // pointer is.
    QApplication::sendEvent(view->Map, &leave);
    QCOMPARE(view->cursorText(), QString());
    QCOMPARE(view->highlightedLegendRow(), -1);
    QVERIFY(!view->legtxt[0]->font().bold() && !view->legtxt[2]->font().bold());
}

// Zoom out: the extent before the click, the click position, and the extent
// expected afterwards. The map is 512 pixels wide, or as given.
void TestPictView::tools_zoomOut_data()
{
    // The rule behind the rows: a click enlarges the extent by half and centres it on the clicked
    // point. If the result is wider or higher than the region, the whole region is shown instead,
    // fitted to the map.
    QTest::addColumn<QSize>("mapSize");
    QTest::addColumn<MapRectangle>("before");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<MapRectangle>("after");

    const MapRectangle r = region();
    const double cx = r.left + r.width / 2;
    const double cy = r.top - r.height / 2;
    // 48000 m enlarged would be 72000, more than the region, so the clicked point plays no part.
    QTest::newRow("from the whole region stays the region")
        << QSize(512, 512) << r << QPoint(50, 60) << r;
    // 4000 m on 512 px: the click at (256 + 64, 256) is 500 m east of the centre.
    QTest::newRow("from a small section")
        << QSize(512, 512) << MapRectangle{cx - 2000, cy + 2000, 4000, 4000} << QPoint(320, 256)
        << MapRectangle{cx + 500 - 3000, cy + 3000, 6000, 6000};
    // 32000 m enlarged is exactly the region's 48000: still the enlarged one,
    // centred on the click (16000 m east of the region's centre would leave it).
    QTest::newRow("equal to the region width (strict)")
        << QSize(512, 512) << MapRectangle{cx - 16000, cy + 16000, 32000, 32000} << QPoint(384, 256)
        << MapRectangle{cx + 8000 - 24000, cy + 24000, 48000, 48000};
    // 32125 × 1.5 = 48187.5, just over the region's 48000, so the whole region is shown. The row
    // before, at exactly 48000, keeps the enlarged extent.
    QTest::newRow("one step wider than the region")
        << QSize(512, 512) << MapRectangle{cx - 16000 - 62.5, cy + 16000 + 62.5, 32125, 32125} << QPoint(384, 256)
        << r;
    // A tall map: the height alone exceeds the region.
    QTest::newRow("higher than the region")
        << QSize(256, 512) << MapRectangle{cx - 10000, cy + 20000, 20000, 40000} << QPoint(128, 256)
        << MapRectangle{cx - 24000, cy + 48000, 48000, 96000};
}

void TestPictView::tools_zoomOut()
{
    QFETCH(QSize, mapSize);
    QFETCH(MapRectangle, before);
    QFETCH(QPoint, click);
    QFETCH(MapRectangle, after);

    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    // Resized before the extent is set, because the extent is fitted to the map's proportions. In
    // the tall row 20000 by 40000 becomes 30000 by 60000; the height alone is too much, and the
    // region on a map twice as high as wide takes 48000 by 96000.
    view->Map->resize(mapSize);
    view->Map->setExtent(before);
    // Makes sure that the starting extent was taken over unchanged; otherwise the expected values
    // would rest on another one.
    QVERIFY2(sameExtent(view->Map->Extent(), before), describe(view->Map->Extent()));
    view->ZoomOutBtn->setChecked(true);

    // A press alone does nothing.
    QTest::mousePress(view->Map, Qt::LeftButton, {}, click);
    // Zooming out waits for no drag: the press returns at once, and the release does the work.
    QVERIFY(sameExtent(view->Map->Extent(), before));
    QTest::mouseRelease(view->Map, Qt::LeftButton, {}, click);
    QVERIFY2(sameExtent(view->Map->Extent(), after), describe(view->Map->Extent()));
    QVERIFY(Morvenland->sharedExtent == view->Map->Extent());
}

void TestPictView::tools_pan()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    const MapRectangle before = view->Map->Extent();
    view->PanBtn->setChecked(true);
    afterPress([view]() {
        // The stop in between lies off the straight line. The result must depend on the distance
        // from press to release, 100 pixels each way, and not on the path.
        QTest::mouseMove(view->Map, QPoint(250, 260));
        QTest::mouseMove(view->Map, QPoint(300, 300));
        QTest::mouseRelease(view->Map, Qt::LeftButton, {}, QPoint(300, 300));
    });
    QTest::mousePress(view->Map, Qt::LeftButton, {}, QPoint(200, 200));
    // Dragged 100 px right and down: the extent moved 100 px left and up.
    const double s = before.width / 512;
    const MapRectangle expected{before.left - 100 * s, before.top + 100 * s, before.width, before.height};
    QVERIFY2(sameExtent(view->Map->Extent(), expected, 1e-3), describe(view->Map->Extent()));
    QVERIFY(Morvenland->sharedExtent == view->Map->Extent());
}

// The tools' buttons by name, for the tables below; "" for no tool.
static QAction *toolNamed(TPictView *view, const QString &name)
{
    for (QAction *tool : {view->ZoomInBtn, view->ZoomOutBtn, view->PanBtn})
        if (tool->objectName() == name)
            return tool;
    // The callers test for null and then leave the window without a chosen tool.
    return nullptr;
}

void TestPictView::tools_rightButtonNeverMovesTheMap_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("drag");
    // Four choices of tool, each clicked and dragged, make eight rows.
    for (const char *tool : {"", "ZoomInBtn", "ZoomOutBtn", "PanBtn"}) {
        for (bool drag : {false, true})
            QTest::addRow("%s, %s", *tool ? tool : "no tool", drag ? "dragged" : "clicked")
                << QString::fromLatin1(tool) << drag;
    }
}

// A right press opens the map's context menu, whatever tool is chosen; the
// section stays as it was and nothing is reported, so that "Karte
// exportieren..." exports the section the user chose.
void TestPictView::tools_rightButtonNeverMovesTheMap()
{
    QFETCH(QString, tool);
    QFETCH(bool, drag);
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    view->Map->setExtent(MapRectangle{20000, 40000, 8000, 8000});
    view->Map->redraw();
    if (QAction *chosen = toolNamed(view, tool))
        chosen->setChecked(true);
    const MapRectangle before = view->Map->Extent();
    const MapRectangle sentinel{1, 2, 3, 4};
    // Shows a write to the shared extent even when the map itself stays where it is.
    Morvenland->sharedExtent = sentinel;

    // The context menu that the press opens is noted and closed.
    QStringList menus;
    // An open menu can hold up the press until it is closed, so the closing has to come from a
    // timer that keeps running meanwhile.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&menus]() {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // The entries are noted before the menu is closed, as it may not exist afterwards.
            for (QAction *action : menu->actions())
                menus << action->text();
            menu->close();
        }
    });
    closer.start();
    // Through the window system, which turns the right button into the
    // context menu request.
    QWindow *window = view->Map->window()->windowHandle();
    // Events sent to the window need its own coordinates, not those of the map.
    const QPoint from = view->Map->mapTo(view->Map->window(), QPoint(200, 200));
    const QPoint to = drag ? view->Map->mapTo(view->Map->window(), QPoint(300, 320)) : from;
    afterPress([window, from, to]() {
        if (to != from)
            QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::RightButton, {}, to);
    });
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::RightButton, {}, from);
    QTRY_VERIFY(!menus.isEmpty());
    // Longer than the 30 ms of afterPress(), so move and release have been delivered before the
    // extent is checked.
    QTest::qWait(60);
    closer.stop();
    QVERIFY2(sameExtent(view->Map->Extent(), before), describe(view->Map->Extent()));
    QVERIFY(Morvenland->sharedExtent == sentinel);
    QVERIFY(menus.contains(QStringLiteral("Karte exportieren...")));
}

void TestPictView::tools_middleButtonPansWithAnyTool_data()
{
    QTest::addColumn<QString>("tool");
    for (const char *tool : {"", "ZoomInBtn", "ZoomOutBtn", "PanBtn"})
        QTest::newRow(*tool ? tool : "no tool") << QString::fromLatin1(tool);
}

// The middle button drags the map whatever tool is chosen, and its release
// is no zoom-out click.
void TestPictView::tools_middleButtonPansWithAnyTool()
{
    QFETCH(QString, tool);
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    view->Map->setExtent(MapRectangle{20000, 40000, 8000, 8000});
    view->Map->redraw();
    if (QAction *chosen = toolNamed(view, tool))
        chosen->setChecked(true);
    const MapRectangle before = view->Map->Extent();
    afterPress([view]() {
        QTest::mouseMove(view->Map, QPoint(250, 260));
        QTest::mouseMove(view->Map, QPoint(300, 300));
        QTest::mouseRelease(view->Map, Qt::MiddleButton, {}, QPoint(300, 300));
    });
    QTest::mousePress(view->Map, Qt::MiddleButton, {}, QPoint(200, 200));
    // Dragged 100 px right and down: the extent moved 100 px left and up.
    const double s = before.width / 512;
    // 8000 m on 512 pixels are 15.625 m a pixel, so 100 pixels are 1562.5 m and the corner goes to
    // 18437.5, 41562.5. Width and height must stay, which also rules out a zoom by the release.
    const MapRectangle expected{before.left - 100 * s, before.top + 100 * s, before.width, before.height};
    QVERIFY2(sameExtent(view->Map->Extent(), expected, 1e-3), describe(view->Map->Extent()));
    QVERIFY(Morvenland->sharedExtent == view->Map->Extent());
}

void TestPictView::tools_wholeRegionEvenWithBoundaryOff()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    view->cbGren->setChecked(false);
    // setChecked() alone does not reach the layer; calling the handler does what the mouse release
    // would do and really hides the boundary.
    view->cbGrenMouseUp();
    view->Map->setExtent(MapRectangle{20000, 30000, 1000, 1000});
    // Emptied so that the comparison below proves that the button wrote the extent.
    Morvenland->sharedExtent = MapRectangle{};
    QTest::mouseClick(view->ToolBar->widgetForAction(view->fExt), Qt::LeftButton);
    QVERIFY2(sameExtent(view->Map->Extent(), region()), describe(view->Map->Extent()));
    QVERIFY(Morvenland->sharedExtent == view->Map->Extent());

    // The same from the keyboard, with the focus in the window.
    view->Map->setExtent(MapRectangle{20000, 30000, 1000, 1000});
    // The window's keys work in the active window (on X11 the window
    // system activates it some time after it is shown).
    Morvenland->activateWindow();
    QApplication::setActiveWindow(Morvenland);
    QTRY_VERIFY(Morvenland->isActiveWindow());
    // The key belongs to the map's sub window, so that one has to be the active one within the
    // active main window.
    Morvenland->mdiArea()->setActiveSubWindow(view->subWindow());
    view->Map->setFocus();
    QTest::keyClick(view->Map, Qt::Key_Home);
    QVERIFY2(sameExtent(view->Map->Extent(), region()), describe(view->Map->Extent()));
}

// A boundary from (0, 0) to (1e200, 1e200): the whole region is shown whole,
// with pixels that still lie apart, and drawn.
void TestPictView::tools_wholeRegionOfAHugeSquare()
{
    // The boundary has to be replaced before the main window starts, so the session from init() is
    // dropped and a new one is made that does not start it by itself.
    m_session.reset();
    m_session = std::make_unique<Session>(false);
    m_session->writeBaseLayer(QStringLiteral("gre"), [](const QString &base) {
        return writePolygons(base, {MapRectangle{0.0, 1e200, 1e200, 1e200}});
    });
    m_session->startMainWindow();
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    QVERIFY(view);
    useExactMap(view);
    view->Map->setExtent(MapRectangle{20000, 30000, 1000, 1000});

    Morvenland->activateWindow();
    QApplication::setActiveWindow(Morvenland);
    QTRY_VERIFY(Morvenland->isActiveWindow());
    Morvenland->mdiArea()->setActiveSubWindow(view->subWindow());
    view->Map->setFocus();
    // The second pass, by button, starts from the view that the key has produced, so showing the
    // whole region again must keep it sound.
    for (bool byKey : {true, false}) {
        if (byKey)
            QTest::keyClick(view->Map, Qt::Key_Home);
        else
            QTest::mouseClick(view->ToolBar->widgetForAction(view->fExt), Qt::LeftButton);
        const MapRectangle shown = view->Map->Extent();
        // Squaring numbers of this size passes the largest double, about 1.8e308, and would leave
        // infinities or NaN in the extent.
        QVERIFY2(std::isfinite(shown.left) && std::isfinite(shown.top) && std::isfinite(shown.width)
                     && std::isfinite(shown.height),
                 describe(shown));
        QVERIFY2(shown.left <= 0.0 && shown.right() >= 1e200, describe(shown));
        QVERIFY2(shown.bottom() <= 0.0 && shown.top >= 1e200, describe(shown));
        // A limit from above as well: some margin around the square is allowed, but less than its
        // own size.
        QVERIFY2(shown.width < 2e200 && shown.height < 2e200, describe(shown));
        // Neighbouring pixels show different places.
        const MapPoint a = view->Map->pixelToMapPoint(255, 255);
        const MapPoint b = view->Map->pixelToMapPoint(256, 256);
        // A pixel is about 2e197 m wide here, while neighbouring doubles near 1e200 lie about
        // 2e184 apart, so the two pixels must give different coordinates.
        QVERIFY(b.x > a.x);
        QVERIFY(b.y < a.y);
        // Paints the map into a picture, so the drawing code has to cope with these coordinates
        // too.
        const QImage drawn = view->Map->grab().toImage();
        QCOMPARE(drawn.size(), view->Map->size() * view->Map->devicePixelRatioF());
        QCOMPARE(m_messages->texts(), QStringList());
    }
}

void TestPictView::scale_format_data()
{
    QTest::addColumn<double>("denominator");
    QTest::addColumn<QString>("text");
    // The denominator is divided by 1000 and written with three decimals, and the decimal point
    // looks like a thousands separator: 150000 becomes 150.000.
    QTest::newRow("150000") << 150000.0 << "M = 1 : 150.000";
    QTest::newRow("98765.4321") << 98765.4321 << "M = 1 : 98.765";
    // Below 1000 this leaves a zero in front, 0.500.
    QTest::newRow("500") << 500.0 << "M = 1 : 0.500";
    // Above a million no second separator appears: 1234.567.
    QTest::newRow("1234567") << 1234567.0 << "M = 1 : 1234.567";
    QTest::newRow("rounds to nearest") << 98765.6 << "M = 1 : 98.766";
}

void TestPictView::scale_format()
{
    QFETCH(double, denominator);
    QFETCH(QString, text);
    QCOMPARE(ScaleText::format(denominator), text);
}

void TestPictView::scale_textFollowsMapWidth()
{
    m_session->writeStandardFigure(QStringLiteral("532"));
    TPictView *view = openFigure(QStringLiteral("532"));
    useExactMap(view);
    // 48 km on 512 px at 96 ppi: 48000 × 96 × 100 / (512 × 2.54).
    view->fExtClick();
    view->Map->redraw();
    // The factor 100 turns metres into centimetres and 2.54 cm are an inch, so this is the ground
    // width over the map's width on the screen: about 354330.7.
    const double narrow = 48000.0 * 96 * 100 / (512 * 2.54);
    QCOMPARE(view->mstab->text(), ScaleText::format(narrow));
    // The written-out text pins the value down independently of ScaleText::format(), which the
    // line before uses for its own expectation.
    QCOMPARE(view->mstab->text(), QStringLiteral("M = 1 : 354.331"));

    // The same extent width on a map twice as wide: half the denominator.
    setClientSize(view, 1400, 1024 + 36);
    QCOMPARE(view->Map->width(), 1024);
    // The resize may have changed the extent to suit the new map size, so the region is set again
    // before the scale is compared.
    view->Map->setExtent(region());
    view->Map->redraw();
    QCOMPARE(view->Map->Extent().width, 48000.0);
    QCOMPARE(view->mstab->text(), ScaleText::format(narrow / 2));
    QCOMPARE(view->mstab->text(), QStringLiteral("M = 1 : 177.165"));
}

// Provides main() with a QApplication, which the windows need. The .moc file is included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPictView)
#include "test_pictview.moc"
