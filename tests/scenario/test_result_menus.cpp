/*
 * Works the workbench's status-quo and results menus by real clicks and checks which child windows
 * an item opens, in what order and under which captions. A test notes the windows present, chooses
 * an item and compares the titles of those added since. Before results can be chosen through the
 * menu, the steps chooseScenario(), confirmPresets() and calculate() have to run in that order;
 * the last one leaves the menu showing. Environment and message recorder live for the whole suite,
 * and init() resets both before each test.
 */
#include "WorkbenchFixture.h"

#include "TErgInfo.h"
#include "TNeuDlg.h"
#include "Toekotab.h"

#include "FigureComparer.h"
#include "TMap.h"
#include "TPictView.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace WorkbenchFixture;

namespace {

// The caption identifies the figure: fig("442") is "Abb. K442", the first line that the fixture
// wrote into that figure's text file. Comparing window titles therefore proves which key was
// opened.
QString fig(const char *key)
{
    return figureCaption(QString::fromLatin1(key));
}

// Titles that the table window shows for gamsAusg, gamsPerg, gamsFerg and gamsTerg. The last three
// belong to the scenario types P, F and T.
const QString kAusg = QStringLiteral("Ökonomie, Ausgangszustand");
const QString kPerg = QStringLiteral("Ökonomie, Szenario \"Kosten/Erlöse\"");
const QString kFerg = QStringLiteral("Ökonomie, Szenario \"Flächenentzug\"");
const QString kTerg = QStringLiteral("Ökonomie, Szenario \"Anbautechnik\"");

} // namespace

class TestResultMenus : public QObject
{
    Q_OBJECT

private:
    Environment *m_env = nullptr;
    // Collects messages over the whole suite, so it has to be cleared before each test or earlier
    // texts would count.
    MessageRecorder *m_messages = nullptr;

    // Has to be called before the click that opens the dialog, since the answer is given while the
    // dialog is modal. There is no branch for 'P': the dialog's own preselection is accepted, and
    // chooseScenario() then checks that this really gave P. A modal window of another kind is left
    // unanswered.
    void answerNew(char type)
    {
        answerNextModal([type](QWidget *modal) {
            auto *dialog = qobject_cast<TNeuDlg *>(modal);
            if (!dialog)
                return;
            if (type == 'F')
                dialog->RadioButton2->click();
            else if (type == 'T')
                dialog->RadioButton3->click();
            dialog->OK->click();
        });
    }

    // New scenario of `type` through the start marker or the project menu.
    void chooseScenario(TBenutzero *wb, char type)
    {
        answerNew(type);
        bringForward(wb); // in front of the windows it opened, where the click lands
        // A workbench without a scenario is started through marker3. Once that mark is hidden, a
        // further scenario goes through the project menu, so the helper can be called repeatedly
        // on the same workbench.
        if (wb->marker3->isVisible()) {
            click(wb->marker3);
        } else {
            click(wb->ProjBtn);
            QVERIFY(choose(wb->ProjMenu, wb->Neu1));
        }
        // The dialog has been answered by now, and this catches a click that landed elsewhere or a
        // wrong radio button.
        QCOMPARE(wb->scenarioType, type);
    }

    // One handler answers whichever preset dialog the current type brings up, finding its button
    // by the object name "OK". Only TfDlg gets a click into MaskEdit1 first.
    void confirmPresets(TBenutzero *wb)
    {
        answerNextModal([](QWidget *modal) {
            if (auto *f = qobject_cast<TfDlg *>(modal))
                QTest::mouseClick(f->MaskEdit1, Qt::LeftButton);
            modal->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        });
        click(wb->VorgaBtn);
        QVERIFY(choose(wb->VorgaMenu, wb->v3));
        // The calculation is started only after the presets are set, so a failure here points to
        // the dialog and not to the run.
        QVERIFY(wb->presetsSet);
    }

    // Runs the calculation; leaves the results menu showing.
    void calculate(TBenutzero *wb)
    {
        // Environment::reset() sets the calculation time to 0, which is why the result can be
        // checked straight after the click without waiting.
        click(wb->AusfBtn);
        QVERIFY(wb->calculationDone);
        QCOMPARE(openPopup(), wb->ErgMenu);
    }

    // The order is erg1, erg2, erg3, erg4, erg5, erg7; there is no erg6. The lists in the tests
    // below rely on it: three times true, then three times false means that erg1 to erg3 are
    // enabled.
    static QList<bool> resultStates(const TBenutzero *wb)
    {
        return {wb->erg1->isEnabled(), wb->erg2->isEnabled(), wb->erg3->isEnabled(),
                wb->erg4->isEnabled(), wb->erg5->isEnabled(), wb->erg7->isEnabled()};
    }

private slots:
    void initTestCase()
    {
        m_env = new Environment;
        m_messages = new MessageRecorder;
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of creation, so the recorder goes before the main window
        // does.
        delete m_messages;
        delete m_env;
    }

    void init()
    {
        // Resets before the test and not after it, so a test that broke off early cannot pass its
        // windows on. The messages are cleared last, which also drops any that closing the windows
        // caused.
        m_env->reset();
        m_messages->clear();
    }

    void statusQuo_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("opened");
        const struct
        {
            const char *item;
            QStringList opened;
        } cells[] = {
            {"sq1", {fig("442")}},
            {"sq2", {kAusg}},
            {"sq3", {fig("523"), fig("521")}},
            {"sq4", {fig("525"), fig("526")}},
            {"sq5", {fig("009")}},
            {"sq6", {fig("5211")}},
        };
        // Three situations times six items give 18 rows, with the same expected windows in each
        // situation.
        for (const char *scenario : {"none", "T", "worst case"}) {
            for (const auto &cell : cells) {
                QTest::addRow("%s, %s", scenario, cell.item)
                    << QString::fromLatin1(scenario) << QString::fromLatin1(cell.item) << cell.opened;
            }
        }
    }

    // Every status-quo item opens its figures (in order) or its table, with
    // or without a scenario and whatever variant is chosen.
    void statusQuo()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, item);
        TBenutzero *wb = m_env->openWorkbench();
        // "worst case" is a P scenario in which variant v1b is chosen afterwards; only "T" selects
        // type T.
        if (scenario != QLatin1String("none"))
            chooseScenario(wb, scenario == QLatin1String("T") ? 'T' : 'P');
        if (scenario == QLatin1String("worst case")) {
            click(wb->VorgaBtn);
            QVERIFY(choose(wb->VorgaMenu, wb->v1b));
        }
        // Taken after the scenario has been set up, so that only windows opened by the menu item
        // count.
        const QList<QMdiSubWindow *> before = windowsInCreationOrder();
        // A left click on a fixed point of the form, which has to bring up the status-quo menu.
        clickAt(wb, QPoint(60, 25));
        QCOMPARE(openPopup(), wb->StatQuoMenu);
        QVERIFY(choose(wb->StatQuoMenu, wb->findChild<QAction *>(item)));
        // QTEST compares with the data column directly. The order counts: sq3 has to open figure
        // 523 before 521.
        QTEST(openedSince(before), "opened");
        QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
        // The last window opened is in front.
        QCOMPARE(Morvenland->activeChild(), windowsInCreationOrder().last());
    }

    // Two passes over two items give four windows, because figures and tables that are already
    // open are not reused. The right clicks go to two different areas, and choose() fails unless
    // the status-quo menu is the one showing.
    void statusQuo_againOpensAgain()
    {
        TBenutzero *wb = m_env->openWorkbench();
        const QList<QMdiSubWindow *> before = windowsInCreationOrder();
        for (int i = 0; i < 2; ++i) {
            // The window opened last lies in front of the workbench and could take the click.
            bringForward(wb);
            rightClickAt(wb, centreOf(wb->oeffBtn));
            QVERIFY(choose(wb->StatQuoMenu, wb->sq2));
            bringForward(wb);
            rightClickAt(wb, centreOf(wb->beendbtn));
            QVERIFY(choose(wb->StatQuoMenu, wb->sq5));
        }
        QCOMPARE(openedSince(before), (QStringList{kAusg, fig("009"), kAusg, fig("009")}));
    }

    void results_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QStringList>("opened");
        // An item that the type does not offer leads to one shared figure, so every such row
        // expects the same list.
        const QStringList notOffered = {fig("000")};
        QTest::newRow("P erg1") << 'P' << "erg1" << true << QStringList{fig("001")};
        QTest::newRow("P erg2") << 'P' << "erg2" << true << QStringList{kPerg};
        QTest::newRow("P erg3") << 'P' << "erg3" << true << QStringList{fig("531")};
        QTest::newRow("P erg4") << 'P' << "erg4" << false << notOffered;
        QTest::newRow("P erg5") << 'P' << "erg5" << false << notOffered;
        QTest::newRow("P erg7") << 'P' << "erg7" << false << notOffered;
        QTest::newRow("F erg1") << 'F' << "erg1" << true << QStringList{fig("001")};
        QTest::newRow("F erg2") << 'F' << "erg2" << true << QStringList{kFerg};
        QTest::newRow("F erg3") << 'F' << "erg3" << false << notOffered;
        QTest::newRow("F erg4") << 'F' << "erg4" << false << notOffered;
        QTest::newRow("F erg5") << 'F' << "erg5" << false << notOffered;
        QTest::newRow("F erg7") << 'F' << "erg7" << false << notOffered;
        // For type T the land-use result is the figure that the status quo shows as well, hence
        // 442 and not 001.
        QTest::newRow("T erg1") << 'T' << "erg1" << true << QStringList{fig("442")};
        QTest::newRow("T erg2") << 'T' << "erg2" << true << QStringList{kTerg};
        QTest::newRow("T erg3") << 'T' << "erg3" << true << QStringList{fig("002"), fig("003")};
        QTest::newRow("T erg4") << 'T' << "erg4" << true << QStringList{fig("539"), fig("5310")};
        QTest::newRow("T erg5") << 'T' << "erg5" << true << QStringList{fig("010")};
        QTest::newRow("T erg7") << 'T' << "erg7" << true << QStringList{fig("5314")};
    }

    // Every cell of the results menu. An item a type does not offer is greyed
    // out by the results command; once an economic result table has been
    // opened, the context menu offers it and it opens the shared figure "000".
    void results()
    {
        QFETCH(char, type);
        QFETCH(QString, item);
        QFETCH(bool, offered);
        QFETCH(QStringList, opened);
        TBenutzero *wb = m_env->openWorkbench();
        chooseScenario(wb, type);
        confirmPresets(wb);
        calculate(wb);
        auto *action = wb->findChild<QAction *>(item);
        // Checked while the menu from the calculation is still up, before anything has changed the
        // states.
        QCOMPARE(action->isEnabled(), offered);
        // A disabled item cannot be chosen, so the test takes the detour that enables it. For "P
        // erg4" the table erg2 is opened first, then a right click brings the menu back with erg4
        // enabled, and choosing it opens figure 000.
        if (!offered) {
            QVERIFY(choose(wb->ErgMenu, wb->erg2));
            bringForward(wb); // in front of the windows it opened, where the click lands
            rightClickAt(wb, centreOf(wb->ErgBtn));
            QCOMPARE(openPopup(), wb->ErgMenu);
        }
        // Taken after the detour, so the table opened there is not counted.
        const QList<QMdiSubWindow *> before = windowsInCreationOrder();
        QVERIFY(choose(wb->ErgMenu, action));
        QCOMPARE(openedSince(before), opened);
        QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
    }

    // A result map offers "Mit Status quo vergleichen" in its map's context
    // menu: the status-quo figure of the same item opens beside it (or the
    // one open already is taken) and the map compares with it.
    void results_compareWithStatusQuo_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("statusQuo"); // empty: not offered
        QTest::newRow("P Nitratauswaschung") << 'P' << "erg3" << QStringList{fig("531")} << QStringList{fig("523")};
        QTest::newRow("T Nitratauswaschung")
            << 'T' << "erg3" << QStringList{fig("002"), fig("003")} << QStringList{fig("523"), fig("521")};
        QTest::newRow("T Bodenabtrag")
            << 'T' << "erg4" << QStringList{fig("539"), fig("5310")} << QStringList{fig("525"), fig("526")};
        QTest::newRow("T Eutrophierungsgefahr") << 'T' << "erg7" << QStringList{fig("5314")} << QStringList{fig("5211")};
        // The land use of that scenario is the status-quo figure itself.
        QTest::newRow("T Nutzung") << 'T' << "erg1" << QStringList{fig("442")} << QStringList{};
    }
    void results_compareWithStatusQuo()
    {
        QFETCH(char, type);
        QFETCH(QString, item);
        QFETCH(QStringList, results);
        QFETCH(QStringList, statusQuo);
        TBenutzero *wb = m_env->openWorkbench();
        chooseScenario(wb, type);
        confirmPresets(wb);
        calculate(wb);
        const QList<QMdiSubWindow *> before = windowsInCreationOrder();
        QVERIFY(choose(wb->ErgMenu, wb->findChild<QAction *>(item)));
        QCOMPARE(openedSince(before), results);
        // Collected in creation order, so views.at(i) belongs to results.at(i) and is compared
        // with statusQuo.at(i). For T erg3, figure 002 pairs with 523 and 003 with 521.
        QList<TPictView *> views;
        for (QMdiSubWindow *window : windowsInCreationOrder())
            if (!before.contains(window))
                views.append(qobject_cast<TPictView *>(window->widget()));
        // The first round opens the status-quo figures and the second has to find them again. With
        // two results and two counterparts the total stays at four windows; opening them anew
        // would make six.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < views.size(); ++i) {
                TPictView *view = views.at(i);
                QAction *command = view->Comparer->CompareStatusQuo;
                QCOMPARE(command->text(), QStringLiteral("Mit Status quo vergleichen"));
                // The command exists on each result map but is hidden where there is nothing to
                // compare with.
                QCOMPARE(command->isVisible(), !statusQuo.isEmpty());
                if (statusQuo.isEmpty())
                    continue;
                // Through the map's context menu.
                QTimer::singleShot(50, [command]() { choose(openPopup(), command); });
                // The timer is started before the event is sent, so that the command gets chosen
                // even if showing the menu blocks here until it closes.
                QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(50, 50), view->Map->mapToGlobal(QPoint(50, 50)));
                QApplication::sendEvent(view->Map, &menuEvent);
                // Waits with the event loop running, since the timer may fire only after
                // sendEvent() has returned.
                QTRY_VERIFY(view->Map->comparing());
                QCOMPARE(view->Map->comparedCaption(), statusQuo.at(i));
                // The result map stays in front.
                QCOMPARE(Morvenland->activeChild(), view->subWindow());
                // Ends the comparison, otherwise the check in the second round would already be
                // true before the command ran.
                view->Comparer->end();
            }
        }
        // Each status-quo figure opened once, the second round reused it.
        QCOMPARE(openedSince(before), results + statusQuo);
        QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
    }

    // The enabled states of the results items through a series of runs: each
    // results command shows what the current type offers.
    void itemStates_afterRuns_data()
    {
        // Each letter stands for one complete run on the same workbench, in the order given.
        QTest::addColumn<QString>("runs");
        QTest::addColumn<QList<bool>>("states");
        const QList<bool> all = {true, true, true, true, true, true};
        const QList<bool> afterP = {true, true, true, false, false, false};
        const QList<bool> afterF = {true, true, false, false, false, false};
        QTest::newRow("P") << "P" << afterP;
        QTest::newRow("F") << "F" << afterF;
        QTest::newRow("T") << "T" << all;
        QTest::newRow("P, then T") << "PT" << all;
        QTest::newRow("F, then T") << "FT" << all;
        QTest::newRow("F, then P") << "FP" << afterP;
        // F greys out erg3 and P offers it again, which shows that a run sets the states anew and
        // does not just switch further items off.
        QTest::newRow("T, then F, then P") << "TFP" << afterP;
    }

    void itemStates_afterRuns()
    {
        QFETCH(QString, runs);
        QFETCH(QList<bool>, states);
        TBenutzero *wb = m_env->openWorkbench();
        // Before the first run no item is greyed out, so the states below come from the runs.
        QCOMPARE(resultStates(wb), (QList<bool>{true, true, true, true, true, true}));
        bool first = true;
        for (const QChar type : runs) {
            chooseScenario(wb, type.toLatin1());
            // Presets are confirmed once only. They carry over to the next scenario type, as
            // calculate() still succeeds without a second confirmation.
            if (first)
                confirmPresets(wb);
            first = false;
            calculate(wb);
            // An open popup would take the next click instead of the workbench.
            closePopups();
        }
        QCOMPARE(resultStates(wb), states);
        // The results title asked again shows the same.
        click(wb->ErgBtn);
        QCOMPARE(openPopup(), wb->ErgMenu);
        QCOMPARE(resultStates(wb), states);
        closePopups();
    }

    // Opening an economic result table enables every item; the right click
    // shows the menu as it is and changes nothing.
    void itemStates_tableAndRightClick()
    {
        const QList<bool> all = {true, true, true, true, true, true};
        const QList<bool> afterP = {true, true, true, false, false, false};
        TBenutzero *wb = m_env->openWorkbench();
        chooseScenario(wb, 'F');
        confirmPresets(wb);
        calculate(wb);
        QVERIFY(choose(wb->ErgMenu, wb->erg2));
        // The F run had left only erg1 and erg2 enabled; opening the table turned the rest on.
        QCOMPARE(resultStates(wb), all);

        chooseScenario(wb, 'P');
        calculate(wb);
        QCOMPARE(resultStates(wb), afterP);
        closePopups();
        bringForward(wb); // in front of the windows it opened, where the click lands
        rightClickAt(wb, centreOf(wb->AusfBtn));
        QCOMPARE(openPopup(), wb->ErgMenu);
        QCOMPARE(resultStates(wb), afterP);
        closePopups();
        // Choosing type T without calculating leaves the states of the P run in place, although T
        // offers every item. They change with the results command, not with the scenario type or
        // the right click.
        chooseScenario(wb, 'T');
        bringForward(wb); // in front of the windows it opened, where the click lands
        rightClickAt(wb, centreOf(wb->ErgBtn));
        QCOMPARE(openPopup(), wb->ErgMenu);
        QCOMPARE(resultStates(wb), afterP);
    }

    // Follows the detour to figure 000 step by step, and checks along the way that opening the
    // table also removes the info window.
    void priceResults_tableThenContextMenuOpensFigure000()
    {
        TBenutzero *wb = m_env->openWorkbench();
        chooseScenario(wb, 'P');
        confirmPresets(wb);
        calculate(wb);
        QPointer<TErgInfo> info = ErgInfo;
        QVERIFY(info);
        QVERIFY(!wb->erg4->isEnabled());

        QList<QMdiSubWindow *> before = windowsInCreationOrder();
        QVERIFY(choose(wb->ErgMenu, wb->erg2));
        QCOMPARE(openedSince(before), QStringList{kPerg});
        flushDeletes();
        QVERIFY(!info);
        QCOMPARE(resultStates(wb), (QList<bool>{true, true, true, true, true, true}));

        bringForward(wb); // in front of the windows it opened, where the click lands
        rightClickAt(wb, centreOf(wb->ErgBtn));
        QCOMPARE(openPopup(), wb->ErgMenu);
        // Taken anew so that the table window opened above drops out of the comparison.
        before = windowsInCreationOrder();
        QVERIFY(choose(wb->ErgMenu, wb->erg4));
        QCOMPARE(openedSince(before), QStringList{fig("000")});
    }

    // ------------------------------------------------------------ the info window

    void info_shownForPriceAndAreaRuns_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<bool>("shown");
        QTest::newRow("P") << 'P' << true;
        QTest::newRow("F") << 'F' << true;
        QTest::newRow("T") << 'T' << false;
    }

    // Runs of type P and F bring up an info window saying that only selected results are on offer.
    // A T run offers everything and shows none, so the global ErgInfo has to be null.
    void info_shownForPriceAndAreaRuns()
    {
        QFETCH(char, type);
        QFETCH(bool, shown);
        TBenutzero *wb = m_env->openWorkbench();
        chooseScenario(wb, type);
        confirmPresets(wb);
        calculate(wb);
        QCOMPARE(ErgInfo != nullptr, shown);
        if (!shown)
            return;
        QMdiSubWindow *window = TMorvenland::subWindowOf(ErgInfo);
        QCOMPARE(window->windowTitle(), QStringLiteral("Info"));
        QCOMPARE(ErgInfo->size(), QSize(363, 97));
        QCOMPARE(ErgInfo->Memo1->geometry(), QRect(69, 4, 292, 88));
        QCOMPARE(ErgInfo->Image1->geometry(), QRect(7, 7, 32, 37));
        QVERIFY(ErgInfo->Memo1->font().bold());
        QCOMPARE(ErgInfo->Memo1->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{"Hier werden nur die Ergebnisse der im ", "Buch diskutierten Szenariorechnungen zur ",
                              "Darstellung angeboten. Prinzipiell ist es ", "aber bei jedem Szenariotyp möglich, alle ",
                              "Berechnungen  durchzuführen!"}));
        // It was shown before the menu popped up, and is the active window.
        QCOMPARE(Morvenland->activeChild(), window);

        // Each results command makes a new one.
        closePopups();
        // Remembers the first window, because the global ErgInfo moves on to the new one with the
        // next results command.
        QPointer<TErgInfo> first = ErgInfo;
        click(wb->ErgBtn);
        QVERIFY(ErgInfo && ErgInfo != first.data());
        // The deletion of the closed window may still be pending, so it is carried out before the
        // pointer is checked.
        flushDeletes();
        QVERIFY2(!first, "the older info window closes when the newer one becomes active");
    }

    // For type F, erg1 opens figure 001, whose window becomes active and so makes the info window
    // close. The global pointer has to be null afterwards and must not keep the old address.
    void info_closesWhenAnotherWindowBecomesActive()
    {
        TBenutzero *wb = m_env->openWorkbench();
        chooseScenario(wb, 'F');
        confirmPresets(wb);
        calculate(wb);
        QPointer<TErgInfo> info = ErgInfo;
        QVERIFY(info);
        QVERIFY(choose(wb->ErgMenu, wb->erg1));
        flushDeletes();
        QVERIFY(!info);
        QCOMPARE(ErgInfo, nullptr);
    }

    void info_closedByResultTable()
    {
        TBenutzero *wb = m_env->openWorkbench();
        chooseScenario(wb, 'F');
        confirmPresets(wb);
        calculate(wb);
        // The table is requested by a direct call to loaderg() below, without going through the
        // menu as the other tests do.
        QPointer<TErgInfo> info = ErgInfo;
        // Even while it is not the active window.
        wb->loaderg(wb->erg2);
        flushDeletes();
        QVERIFY(!info);
    }

    void results_typeNoneOpensNothing()
    {
        TBenutzero *wb = m_env->openWorkbench();
        const QList<QMdiSubWindow *> before = windowsInCreationOrder();
        // Calls loaderg() directly for each item, because without a scenario there has been no
        // calculation that would bring up the menu.
        for (QAction *item : {wb->erg1, wb->erg2, wb->erg3, wb->erg4, wb->erg5, wb->erg7})
            wb->loaderg(item);
        QCOMPARE(openedSince(before), QStringList());
    }

    void missingFigure_reportedByTheFigureWindow()
    {
        FixtureProgramDir bare;
        // The directory gets the workbench pictures, so the workbench itself opens normally, but
        // neither figures nor tables.
        writePictures(bare);
        DataPaths::setProgramDir(bare.path());
        TBenutzero *wb = m_env->openWorkbench();
        const QList<QMdiSubWindow *> before = windowsInCreationOrder();
        wb->loadsq(wb->sq3);
        // Put back before the checks: a failing comparison leaves the test at once, and later
        // tests would then look for their figures in the bare directory.
        DataPaths::setProgramDir(m_env->dir.path());
        // The item sq3 stands for two figures, so two windows open and each reports its own
        // missing file.
        QCOMPARE(openedSince(before).size(), 2);
        QCOMPARE(m_messages->texts(),
                 (QStringList{"Abbildung noch nicht eingefügt!", "Abbildung noch nicht eingefügt!"}));
    }
};

QTEST_MAIN(TestResultMenus)
#include "test_result_menus.moc"
