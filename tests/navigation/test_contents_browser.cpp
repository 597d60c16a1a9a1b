// The book contents browser: the 64-node tree, the program-wide current
// figure, click and double click, View and Figure text, the level buttons,
// the single-window rule and the figure windows it owns.
#include "NavigationFixture.h"

#include "TBuchinhalt.h"
#include "TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

using namespace navfixture;

namespace {

// Runs the contents browser TBuchinhalt inside the main window and compares its tree with the
// table below. Clicking a node stores its figure key, or -1 for a node without a figure, in the
// program-wide currentFigure. The view and text buttons act on that value and not on the tree's
// selection, so it matters which test or click set it last. init builds a new session and resets
// the value, and cleanup takes the session down again; a recorder collects the messages so that
// they can be compared.
struct Row
{
    // Depth in the tree, from 0 for the book to 3 for figures and the deepest placeholders.
    int level;
    // UTF-8 bytes, converted with fromUtf8 before they are compared.
    const char *caption;
    // 2 marks a figure, 1 a node with figures somewhere below it and 0 a node without.
    int image;
    // The figure's key, or -1. It cannot be derived from the caption: "3.2.1" has the key 322 and
    // "4.4.1" has 524.
    int state;
};

// The printed book's contents, in pre-order.
const Row kContents[] = {
    {0, "Vantora", 1, -1},
    {1, "1 Einleitung", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "2 Landschaftsmodellierung zwischen Forschung und Anwendung", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "3 Untersuchungsgebiet und Datengrundlage", 1, -1},
    {2, "3.1 Agrarlandschaft Morvenland", 0, -1},
    {3, "keine Abb.", 0, -1},
    {2, "3.2 Datengrundlage", 1, -1},
    {3, "3.2.1 Landnutzung nach Satellitenbild 1987", 2, 322},
    {3, "3.2.2 Bodengesellschaften nach BÜK200", 2, 321},
    {3, "3.2.3 Biotope aus der Biotopkartierung Baden- Württemberg", 2, 323},
    {3, "3.2.4 Biotopausstattung", 2, 324},
    {1, "4 Entwicklung des Landschaftsmodells", 1, -1},
    {2, "4.1 Überblick über die Modellstruktur und die Module", 0, -1},
    {3, "keine Abb.", 0, -1},
    {2, "4.2 Disziplinäre Module", 1, -1},
    {3, "4.2.1 Niederschlagsverteilung", 2, 421},
    {3, "4.2.2 Sickerwassermenge", 2, 422},
    {2, "4.3 Interdisziplinäre Module", 0, -1},
    {3, "keine Abb.", 0, -1},
    {2, "4.4 Modul zur Übertragung aggregierter Daten in räumlich konkrete Daten", 1, -1},
    {3, "4.4.1 Bodenabtrag 1987-91", 2, 524},
    {3, "4.4.2 Bodenabtrag Ausgangszustand, ohne Mulchsaat", 2, 525},
    {3, "4.4.3 Rasterorientiertes Modell der landwirtschaftlichen Nutzung, Ausgangszustand", 2, 442},
    {3, "4.4.4 Viehbesatz der Nahbereiche", 2, 443},
    {3, "4.4.5 Punkt-Dichte Schätzung des Viehbesatzes", 2, 444},
    {3, "4.4.6 Viehbesatz je ha landwirtschaftlich genutzter Fläche", 2, 445},
    {3, "4.4.7 Kulturspezifische Düngung mit organischem Stickstoff", 2, 447},
    {3, "4.4.8 Rasterzellen mit Mulchsaat (Anteile nach InVeKoS)", 2, 446},
    {2, "4.5 Integration ökonomischer und ökologischer Module in einem GIS-gestützten Landschaftsmodell", 0, -1},
    {3, "keine Abb.", 0, -1},
    {1, "5 Anwendung des Landschaftsmodells am Beispiel des Morvenland", 1, -1},
    {2, "5.1 Ausgangszustand und Szenariotypen", 0, -1},
    {3, "keine Abb.", 0, -1},
    {2, "5.2 Analyse des Ausgangszustands", 1, -1},
    {3, "5.2.1 Nitratkonzentration, Ausgangszustand, worst case", 2, 521},
    {3, "5.2.2 Organische Stickstoffdüngung (Summe über 5 Jahre)", 2, 522},
    {3, "5.2.3 Nitratkonzentration, Ausgangszustand, best case", 2, 523},
    {3, "5.2.4 Bodenabtrag Ausgangszustand, mit Mulchsaat nach InVeKoS", 2, 526},
    {3, "5.2.5 R-Faktor", 2, 527},
    {3, "5.2.6 K-Faktor", 2, 528},
    {3, "5.2.7 LS-Faktor", 2, 529},
    {3, "5.2.8 C-Faktor, Ausgangszustand", 2, 5210},
    {3, "5.2.9 Potentielle Eutrophierungsgefahr, Ausgangszustand", 2, 5211},
    {2, "5.3 Szenarien", 1, -1},
    {3, "5.3.1 N-Saldo, Ausgangszustand", 2, 5311},
    {3, "5.3.2 Wirkung N-Steuer: N-Saldo", 2, 5312},
    {3, "5.3.3 Wirkung N-Steuer: rel Differenz N-Saldo", 2, 5313},
    {3, "5.3.4 Wirkung N-Steuer: rel Differenz Nitrat-Konzentraton", 2, 531},
    {3, "5.3.5 Biotopentwicklungsflächen im Szenario \"Flächenentzug\"", 2, 532},
    {3, "5.3.6 Kritische Standorte beim Szenario \"Anbautechnik\", Ausgangszustand", 2, 537},
    {3, "5.3.7 Kritische Standorte beim Szenario \"Anbautechnik\" nach Szenariorechnung", 2, 538},
    {3, "5.3.8 Relative Differenz Bodenabtrag beim Szenario \"Anbautechnik\"", 2, 539},
    {3, "5.3.9 Flächen über 7.5 t / ha /Jahr beim Szenario \"Anbautechnik\"", 2, 5310},
    {3, "5.3.10 Eutrophierungsrisiko Szenario \"Anbautechnik\"", 2, 5314},
    {1, "6 Übertragbarkeit des Ansatzes auf andere Landschaften: Möglichkeiten und Grenzen", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "7 Integrative Ergebnisse und Schlußfolgerungen", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "8 Summary", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "9 Anhang", 0, -1},
    {2, "keine Abb.", 0, -1},
};

// Counts the steps up to the top-level item, which itself has depth 0. "3.2.1" passes 3.2, chapter
// 3 and the book, giving 3.
int depthOf(const QTreeWidgetItem *item)
{
    int depth = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

// An item is on view when every ancestor is expanded.
QStringList visibleCaptions(const TBuchinhalt *browser)
{
    // Judges by expansion alone. An item scrolled out of the window still counts, and so does a
    // collapsed item whose ancestors are open.
    QStringList captions;
    for (QTreeWidgetItem *item : browser->itemsInPreOrder()) {
        bool shown = true;
        for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            shown = shown && p->isExpanded();
        if (shown)
            captions.append(item->text(0));
    }
    return captions;
}

// Positions are indexes into the pre-order list and so match the rows of kContents. The position
// must be in range, as at() does not allow others.
QTreeWidgetItem *itemAt(const TBuchinhalt *browser, int position)
{
    return browser->itemsInPreOrder().at(position);
}

// Scrolls first, because a rectangle outside the viewport could not be clicked. The result is in
// viewport coordinates. The item's ancestors must be expanded, so callers open the tree
// beforehand.
QPoint pointOf(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    return QPoint(rect.left() + 24, rect.center().y());
}

// The click goes to the viewport, the child widget that receives a tree's mouse events.
void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pointOf(tree, item));
}

// Sends a single click before the double click, as a user's double click also begins with one. The
// point is worked out once, so both hit the same spot.
void doubleClickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    const QPoint at = pointOf(tree, item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Positions of a few nodes used below.
constexpr int kChapter3 = 5;
// The row "3.2 Datengrundlage", which has figures below it but no key of its own.
constexpr int kSection32 = 8;
constexpr int kFigure321 = 9;  // key 322
// Named after section 5.2.9. The key 529 belongs to another node, "5.2.7 LS-Faktor".
constexpr int kFigure529 = 44; // key 5211

} // namespace

// The tests reach the browser through the main window's own menu handler, so opening, ownership
// and closing take the same path as in the program.
class TestContentsBrowser : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init and cleanup can build and destroy the session around each test
    // function and data row.
    std::unique_ptr<mapfixture::Session> m_session;
    std::unique_ptr<MessageRecorder> m_messages;

    // Returns the global Buchinhalt, which the click handler sets. Events are processed first, so
    // that showing the window and its layout are done before a test clicks in it.
    TBuchinhalt *openBrowser()
    {
        Morvenland->Buchinhalt1Click();
        QCoreApplication::processEvents();
        return Buchinhalt;
    }

private slots:
    // Creates the recorder before the session, so that messages from the start of the main window
    // are caught too. Figure files are written for 322 and 5211, the two figures whose maps the
    // tests open.
    void init()
    {
        m_messages = std::make_unique<MessageRecorder>();
        m_session = std::make_unique<mapfixture::Session>();
        writeFigures(*m_session, {QStringLiteral("322"), QStringLiteral("5211")});
        // Several tests ask for the focus widget, and Qt reports one only while a window is
        // active.
        QApplication::setActiveWindow(m_session->mainWindow());
        currentFigure = 0; // as at program start
    }

    // The session goes first and settle then finishes the deferred deletions. The recorder goes
    // last, so that a message raised during closing still finds it.
    void cleanup()
    {
        m_session.reset();
        settle();
        m_messages.reset();
    }

    void tree_rowsAsTheBook_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("image");
        QTest::addColumn<int>("state");
        int position = 0;
        for (const Row &row : kContents) {
            // The position leads the row name because "keine Abb." occurs many times and would not
            // tell the rows apart.
            QTest::addRow("%02d %s", position, row.caption)
                << position << row.level << QString::fromUtf8(row.caption) << row.image << row.state;
            ++position;
        }
    }
    // Checks one node per data row on a browser made without the main window. The count of 64 is
    // checked before the access by position, which would otherwise run past the end of a short
    // tree.
    void tree_rowsAsTheBook()
    {
        QFETCH(int, position);
        QFETCH(int, level);
        QFETCH(QString, caption);
        QFETCH(int, image);
        QFETCH(int, state);
        TBuchinhalt browser;
        const QList<QTreeWidgetItem *> items = browser.itemsInPreOrder();
        QCOMPARE(items.size(), 64);
        QTreeWidgetItem *item = items.at(position);
        QCOMPARE(depthOf(item), level);
        QCOMPARE(item->text(0), caption);
        QCOMPARE(item->data(0, TBuchinhalt::ImageRole).toInt(), image);
        QCOMPARE(item->data(0, TBuchinhalt::StateIndexRole).toInt(), state);
        // The figure rule: a state index above 9 is a figure, always a leaf
        // and always drawn with the figure picture.
        if (state > 9)
            QCOMPARE(item->childCount(), 0);
        // Holds in both directions: a figure must have picture 2, and nothing else may have it.
        QCOMPARE(image == 2, state > 9);
        QVERIFY(!item->icon(0).isNull());
    }

    // Compares the keys in tree order, which is not numeric order: 322 comes before 321 and 447
    // before 446. The set size then shows that no key occurs twice.
    void tree_holds33DistinctFigureKeys()
    {
        TBuchinhalt browser;
        QList<int> keys;
        for (QTreeWidgetItem *item : browser.itemsInPreOrder()) {
            const int state = item->data(0, TBuchinhalt::StateIndexRole).toInt();
            if (state > 9)
                keys.append(state);
        }
        const QList<int> expected = {322, 321, 323, 324, 421, 422, 524, 525, 442, 443, 444,
                                     445, 447, 446, 521, 522, 523, 526, 527, 528, 529, 5210,
                                     5211, 5311, 5312, 5313, 531, 532, 537, 538, 539, 5310, 5314};
        QCOMPARE(keys, expected);
        QCOMPARE(QSet<int>(keys.begin(), keys.end()).size(), 33);
    }

    void created_centredRootExpandedNothingSelected()
    {
        TBuchinhalt *browser = openBrowser();
        QVERIFY(browser);
        QMdiSubWindow *window = TMorvenland::subWindowOf(browser);
        QCOMPARE(window->windowTitle(), QStringLiteral("Buchinhalt"));
        QCOMPARE(browser->size(), QSize(632, 453));
        // One root and nine chapters are on view, which is the case when the root alone is
        // expanded.
        QCOMPARE(visibleCaptions(browser).size(), 10); // the book and its nine chapters
        QVERIFY(browser->TreeView1->selectedItems().isEmpty());
        const QSize screen = Morvenland->screen()->geometry().size();
        const QSize outer = window->frameGeometry().size();
        // Centred by the size of the screen and not of the MDI area. On a screen 1920 wide, a
        // window 640 wide goes to x = 640; one wider than the screen is held at 0.
        QCOMPARE(window->pos(), QPoint(qMax(0, (screen.width() - outer.width()) / 2),
                                       qMax(0, (screen.height() - outer.height()) / 2)));
        // The tree takes the focus by click and not by the Tab key, so tabbing stays among the
        // buttons.
        QCOMPARE(browser->TreeView1->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(browser->TreeView1->indentation(), 19);
    }

    // The list is in tab order, not in order of position or level.
    void buttons_glyphsWithGermanTipsInTabOrder()
    {
        TBuchinhalt *browser = openBrowser();
        const QList<QPushButton *> order = {browser->BitBtn1, browser->TextBtn, browser->stufe2Btn,
                                            browser->minBtn, browser->stufe1Btn, browser->stufe3Btn};
        for (QPushButton *button : order) {
            QVERIFY(button->text().isEmpty());
            QVERIFY(!button->icon().isNull());
            QVERIFY(!button->toolTip().isEmpty());
            // The buttons show no text, so the tip also has to serve as the name for screen
            // readers.
            QCOMPARE(button->accessibleName(), button->toolTip());
        }
        // Compares neighbouring pairs, so the loop stops one short of the end. The step after the
        // last button is left unchecked.
        for (int i = 0; i + 1 < order.size(); ++i)
            QCOMPARE(order.at(i)->nextInFocusChain(), order.at(i + 1));
        QCOMPARE(browser->BitBtn1->geometry(), QRect(539, 3, 47, 52));
        QCOMPARE(browser->stufe3Btn->geometry(), QRect(585, 105, 46, 52));
        QCOMPARE(browser->TreeView1->geometry(), QRect(0, 3, 537, 450));
    }

    // The start value 0 stands for no figure: the buttons must open no window and show no message,
    // not even the one for a missing text.
    void beforeAnyClick_viewAndTextDoNothing()
    {
        TBuchinhalt *browser = openBrowser();
        QCOMPARE(currentFigure, 0);
        QTest::mouseClick(browser->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(browser->TextBtn, Qt::LeftButton);
        QCOMPARE(figureWindows().size(), 0);
        QCOMPARE(m_messages->texts(), QStringList());
    }

    void chapterClick_viewAndTextDoNothing_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("chapter 3") << kChapter3;
        QTest::newRow("section 3.2") << kSection32;
        QTest::newRow("keine Abb. under 3.1") << 7;
    }
    // Starts from a figure chosen earlier, so the click must actively replace 5211 with -1. If the
    // old value stayed, View would open a map that does not belong to the marked node.
    void chapterClick_viewAndTextDoNothing()
    {
        QFETCH(int, position);
        TBuchinhalt *browser = openBrowser();
        // Opens the tree down to level 3, as the placeholder under 3.1 could not be clicked
        // otherwise.
        browser->stufe3BtnClick();
        currentFigure = 5211; // a figure chosen before
        clickItem(browser->TreeView1, itemAt(browser, position));
        QCOMPARE(browser->TreeView1->currentItem(), itemAt(browser, position));
        QCOMPARE(currentFigure, -1);
        // A click in the tree passes the focus on to the view button, so that Enter can open the
        // figure straight away.
        QCOMPARE(QApplication::focusWidget(), browser->BitBtn1);
        browser->viewbtnClick();
        browser->textbtnClick();
        QCOMPARE(figureWindows().size(), 0);
        QCOMPARE(m_messages->texts(), QStringList());
    }

    // A click chooses the figure and View opens it. Return, Space and the mouse must all work,
    // giving three windows with the same caption.
    void figureClick_viewOpensItsMap()
    {
        TBuchinhalt *browser = openBrowser();
        browser->stufe3BtnClick();
        clickItem(browser->TreeView1, itemAt(browser, kFigure321));
        QCOMPARE(currentFigure, 322);
        QCOMPARE(figureWindows().size(), 0); // a click alone opens nothing
        // Enter on the focused view button opens the figure.
        QCOMPARE(QApplication::focusWidget(), browser->BitBtn1);
        // Sent to whichever widget has the focus, so the key reaches the button only if the click
        // has moved the focus there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(figureCaptions(), QStringList({QStringLiteral("Abb. CD.322")}));
        // Every press opens another window, for the same figure too.
        QTest::keyClick(browser->BitBtn1, Qt::Key_Space);
        QTest::mouseClick(browser->BitBtn1, Qt::LeftButton);
        QCOMPARE(figureCaptions(), QStringList(3, QStringLiteral("Abb. CD.322")));
        const QList<QMdiSubWindow *> windows = figureWindows();
        // Successive figure windows cascade: each lies 30 pixels to the right of and below the one
        // before, so none covers another completely.
        QCOMPARE(windows.at(1)->pos() - windows.at(0)->pos(), QPoint(30, 30));
        QCOMPARE(windows.at(2)->pos() - windows.at(1)->pos(), QPoint(30, 30));
    }

    // The rule behind the rows: the first 17 lines are skipped and the rest is joined without a
    // separator. Of 20 lines, 18 to 20 remain. Line ends may be CR LF or a lone LF.
    void figureText_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<QString>("message");
        QByteArray twenty;
        for (int n = 1; n <= 20; ++n)
            twenty += "Zeile " + QByteArray::number(n) + "\r\n";
        QByteArray seventeen;
        for (int n = 1; n <= 17; ++n)
            seventeen += "Zeile " + QByteArray::number(n) + "\r\n";
        QTest::newRow("20 lines: the last three joined") << twenty << "Zeile 18Zeile 19Zeile 20";
        // Nothing remains after the skipped lines, yet a message with empty text must still
        // appear.
        QTest::newRow("17 lines: empty") << seventeen << "";
        QTest::newRow("3 lines: empty") << QByteArray("a\r\nb\r\nc\r\n") << "";
        // An empty but non-null array, so the file is written with no content. The null array in
        // the next row means that there is no file.
        QTest::newRow("empty file") << QByteArray("") << "";
        QTest::newRow("missing file") << QByteArray() << "Textinformation noch nicht erstellt!";
        QTest::newRow("last line without an ending")
            << QByteArray(seventeen + "eins\r\nzwei") << "einszwei";
        QTest::newRow("empty lines join to nothing")
            << QByteArray(seventeen + "\r\n\r\nx\r\n\r\n") << "x";
        QTest::newRow("line feeds alone") << QByteArray(QByteArray(17, '\n') + "a\nb\n") << "ab";
        // The bytes FC, 96 and 80 are ü, an en dash and the euro sign in Windows-1252. Read as
        // Latin-1 the last two would become control characters, and as UTF-8 all three would be
        // invalid.
        QTest::newRow("Windows-1252 text")
            << QByteArray(seventeen + "Gr\xFCnland \x96 \x80\r\n") << "Grünland – €";
        // 5000 characters without a line end form a single line, which falls among the 17 skipped
        // ones.
        QTest::newRow("no line ends at all") << QByteArray(5000, 'x') << "";
    }
    // Writes or removes the text file of figure 322, clicks that figure and presses the text
    // button. A missing file counts as information and not as an error, so the kind is the same
    // for all rows.
    void figureText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        if (!bytes.isNull())
            QVERIFY(m_session->program.write(QStringLiteral("data/tifs/abb322.txt"), bytes));
        else
            QFile::remove(m_session->programDir() + QStringLiteral("data/tifs/abb322.txt"));
        TBuchinhalt *browser = openBrowser();
        browser->stufe3BtnClick();
        clickItem(browser->TreeView1, itemAt(browser, kFigure321));
        QTest::mouseClick(browser->TextBtn, Qt::LeftButton);
        // Compares the whole list, so a second message would fail the test as well.
        QCOMPARE(m_messages->texts(), QStringList({message}));
        QCOMPARE(m_messages->kinds(), QList<Messages::Kind>({Messages::Kind::Information}));
        QCOMPARE(figureWindows().size(), 0);
    }

    // A file that exists but cannot be read must be told apart from a missing one, hence the
    // different kind of message.
    void figureText_unreadableIsReportedAsAnError()
    {
        const QString path = m_session->programDir() + QStringLiteral("data/tifs/abb322.txt");
        QFile::remove(path);
        // A path that exists as a folder cannot be read as a file, whatever rights the user has.
        QVERIFY(QDir().mkpath(path)); // a folder where the text file should be
        TBuchinhalt *browser = openBrowser();
        browser->stufe3BtnClick();
        clickItem(browser->TreeView1, itemAt(browser, kFigure321));
        browser->textbtnClick();
        QCOMPARE(m_messages->kinds(), QList<Messages::Kind>({Messages::Kind::Error}));
        QVERIFY(m_messages->texts().first().contains(QStringLiteral("kann nicht gelesen werden")));
        // The error must not close the browser.
        QVERIFY(Buchinhalt);
    }

    void doubleClick_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("figure");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("chapter") << kChapter3 << -1 << QStringList();
        QTest::newRow("section") << kSection32 << -1 << QStringList();
        QTest::newRow("figure 3.2.1") << kFigure321 << 322 << QStringList({QStringLiteral("Abb. CD.322")});
        QTest::newRow("figure 5.2.9") << kFigure529 << 5211 << QStringList({QStringLiteral("Abb. CD.5211")});
    }
    // A double click on a figure both chooses it and opens one window. On a chapter or section it
    // opens none and leaves currentFigure at -1.
    void doubleClick()
    {
        QFETCH(int, position);
        QFETCH(int, figure);
        QFETCH(QStringList, captions);
        TBuchinhalt *browser = openBrowser();
        browser->stufe3BtnClick();
        doubleClickItem(browser->TreeView1, itemAt(browser, position));
        QCOMPARE(currentFigure, figure);
        QCOMPARE(figureCaptions(), captions);
    }

    // The counts follow from kContents: 1 root, 9 chapters, 16 nodes of level 2 and 38 of level 3
    // add up to 1, 10, 26 and 64.
    void levelButtons_visibleNodes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("visible");
        QTest::addColumn<QStringList>("chapters"); // nodes of level 1 or 2 on view, when checked
        QTest::newRow("collapse") << "minBtn" << 1 << QStringList();
        QTest::newRow("level 1") << "stufe1Btn" << 10 << QStringList();
        // Level 2 shows every chapter's sections.
        QTest::newRow("level 2") << "stufe2Btn" << 26
                                 << QStringList({QStringLiteral("5.1 Ausgangszustand und Szenariotypen"),
                                                 QStringLiteral("5.2 Analyse des Ausgangszustands"),
                                                 QStringLiteral("5.3 Szenarien")});
        QTest::newRow("level 3") << "stufe3Btn" << 64 << QStringList();
    }
    void levelButtons_visibleNodes()
    {
        QFETCH(QString, button);
        QFETCH(int, visible);
        QFETCH(QStringList, chapters);
        TBuchinhalt *browser = openBrowser();
        // From a mixed state: everything open, then one chapter closed.
        browser->stufe3BtnClick();
        // Position 13 is chapter 4. With one branch closed and the others open, a button has to
        // both open and close nodes to reach its state.
        itemAt(browser, 13)->setExpanded(false);
        clickItem(browser->TreeView1, itemAt(browser, kFigure321));
        QCOMPARE(currentFigure, 322);

        // Found by object name, so the names in the table must match those of the buttons.
        QTest::mouseClick(browser->findChild<QPushButton *>(button), Qt::LeftButton);
        const QStringList shown = visibleCaptions(browser);
        QCOMPARE(shown.size(), visible);
        QCOMPARE(shown.first(), QStringLiteral("Vantora"));
        for (const QString &caption : chapters)
            QVERIFY2(shown.contains(caption), qPrintable(caption));
        if (visible == 10)
            QCOMPARE(shown.at(9), QStringLiteral("9 Anhang"));
        // Neither the selection nor the current figure change.
        QCOMPARE(currentFigure, 322);
        // The figure lies on level 3, so after three of the four buttons its node is hidden, and
        // it must still be the current item.
        QCOMPARE(browser->TreeView1->currentItem(), itemAt(browser, kFigure321));
    }

    // Opening twice must bring back the same object. After closing, the global pointer must be
    // null, so that the next opening creates a new browser and does not use a deleted one.
    void singleWindow_shownAgainCreatedAfterClosing()
    {
        TBuchinhalt *first = openBrowser();
        Morvenland->Buchinhalt1Click();
        QCOMPARE(Buchinhalt.data(), first);
        QCOMPARE(countChildren<TBuchinhalt>(), 1);
        TMorvenland::subWindowOf(first)->close();
        // The closed window is deleted later through the event loop. Without this the pointer
        // check could run too early.
        settle();
        QVERIFY(!Buchinhalt); // the closed browser is gone
        TBuchinhalt *second = openBrowser();
        QVERIFY(second);
        QCOMPARE(countChildren<TBuchinhalt>(), 1);
    }

    // The chosen figure belongs to the program and not to the browser. A new browser has nothing
    // selected, yet View opens 5211 from the value left behind.
    void currentFigure_survivesAClosedBrowser()
    {
        TBuchinhalt *browser = openBrowser();
        browser->stufe3BtnClick();
        clickItem(browser->TreeView1, itemAt(browser, kFigure529));
        TMorvenland::subWindowOf(browser)->close();
        settle();
        QCOMPARE(currentFigure, 5211);

        TBuchinhalt *again = openBrowser();
        QVERIFY(again->TreeView1->selectedItems().isEmpty());
        QTest::mouseClick(again->BitBtn1, Qt::LeftButton);
        QCOMPARE(figureCaptions(), QStringList({QStringLiteral("Abb. CD.5211")}));
    }

    // Figures opened by the view button and by double click belong to the browser alike and must
    // close with it.
    void closingTheBrowser_closesItsFigures()
    {
        // Noted before anything opens, so the later checks compare against the state at the start
        // and not against fixed numbers.
        const int countBefore = Morvenland->mapCount;
        const int leftBefore = Morvenland->nextMapLeft;
        TBuchinhalt *browser = openBrowser();
        browser->stufe3BtnClick();
        clickItem(browser->TreeView1, itemAt(browser, kFigure321));
        browser->viewbtnClick();
        doubleClickItem(browser->TreeView1, itemAt(browser, kFigure529));
        QCOMPARE(figureWindows().size(), 2);
        QCOMPARE(int(Morvenland->mapCount), countBefore + 2);

        TMorvenland::subWindowOf(browser)->close();
        settle();
        QCOMPARE(figureWindows().size(), 0);
        QCOMPARE(int(Morvenland->mapCount), countBefore);
        // The cascade position must also return, or later figure windows would start further to
        // the right after each closed browser.
        QCOMPARE(Morvenland->nextMapLeft, leftBefore);
    }
};

// Supplies main with the QApplication that the main window and its children need.
QTEST_MAIN(TestContentsBrowser)
#include "test_contents_browser.moc"
