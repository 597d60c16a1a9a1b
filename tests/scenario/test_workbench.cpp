/*
 * Drives the scenario workbench window through clicks, menu choices, key presses and dialog
 * answers, and compares its state, click areas, marks, picture, messages and open menus with
 * expected values. Steps are short strings such as "marker3:P" that step() turns into user
 * actions; where an action opens a modal dialog, an answer is registered first, because the click
 * does not return until the dialog is closed. The table-driven tests replay setup steps, close the
 * menus these leave open, and then check the outcome of one event. The tests share one environment
 * and one message recorder, both put back to a clean state before each test or data row.
 */
#include "WorkbenchFixture.h"

#include "ScenarioPictures.h"
#include "TErgInfo.h"
#include "TNeuDlg.h"
#include "Toeffdlg.h"
#include "Toekotab.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace WorkbenchFixture;

namespace {

// Click areas expected on a fresh workbench. The comparisons are between string lists, so the
// order of the names counts as well as their presence.
const QStringList kStartAreas = {"StatQuoBtn", "marker3", "oeffBtn", "beendbtn"};
// Click areas expected once a scenario is chosen and its picture is loaded. marker3 is no longer
// among them, so a later new scenario has to come from the project menu.
const QStringList kAllTitles = {"ProjBtn", "StatQuoBtn", "VorgaBtn", "AusfBtn", "ErgBtn", "oeffBtn", "beendbtn"};
// The underlines that come with the New command, whether it is confirmed or cancelled. under2 is
// left out because it belongs to a finished calculation, so rows that expect it name it
// themselves.
const QStringList kUnderlines = {"under1", "under3", "under4"};

// Builds the expected list of visible marks in one fixed order, whatever the order of the
// arguments, so that it can be compared directly with shownMarks(). For example, marks({"under2"},
// true) gives under1, under2, under3, under4. A name that is not in the fixed order is dropped
// silently, so a misspelt mark would make the expectation too short.
QStringList marks(std::initializer_list<const char *> names, bool underlines = false)
{
    QStringList result;
    const QStringList order = {"marker1", "marker2", "marker3", "under1", "under2", "under3", "under4"};
    for (const QString &name : order) {
        // Starts from the underline group and then adds the named marks, so a name that is in both
        // appears once.
        bool wanted = underlines && kUnderlines.contains(name);
        for (const char *n : names)
            wanted = wanted || name == QLatin1String(n);
        if (wanted)
            result << name;
    }
    return result;
}

// Points on the painted titles (workbench client coordinates).
const QPoint kAusgangszustandLeft(60, 25);
// x = 125 lies inside StatQuoBtn (53 to 140) and also inside under4 (113 to 144), which is stacked
// above it. The title therefore answers here while under4 is hidden, whereas x = 60 stays clear of
// under4 in either case.
const QPoint kAusgangszustandRightEnd(125, 25);
// Inside AusfBtn, which spans x 249 to 313 and y 16 to 35.
const QPoint kAusfuehren(280, 25);
// Inside ErgBtn, and also inside the rectangle of under2, which is stacked below the button.
const QPoint kErgebnisse(340, 25);

} // namespace

// Holds the step interpreter, the dialog answers and the tests. The helpers use QVERIFY, which on
// failure returns from the helper alone; a test that must not go on after a failed step has to ask
// QTest::currentTestFailed() itself.
class TestWorkbench : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and deleted in cleanupTestCase(); init() resets it between tests
    // instead of building a new one.
    Environment *m_env = nullptr;
    MessageRecorder *m_messages = nullptr;
    // The second child window that takes the activation away from the workbench. The guarded
    // pointer turns null when that window is deleted, and the next "deactivate" step then makes a
    // new one.
    QPointer<QMdiSubWindow> m_other;
    // Set by a dialog answer when it has run on an acceptable dialog. step() reads it right after
    // the click, which tells a dialog that was shown and answered from one that did not come up.
    bool m_answered = false;

    // Answers the next modal dialog; `how` names the choice.
    void answerNew(const QString &how)
    {
        // Cleared before the answer is registered, so that a true value from an earlier step
        // cannot pass for this one.
        m_answered = false;
        answerNextModal([this, how](QWidget *modal) {
            auto *dialog = qobject_cast<TNeuDlg *>(modal);
            // Another kind of dialog leaves m_answered false, which makes the check in step()
            // fail.
            if (!dialog)
                return;
            m_answered = true;
            if (how == QLatin1String("cancel")) {
                dialog->Abbr->click();
                return;
            }
            // "P" has no branch here: OK is pressed on the dialog's own preselection, and the rows
            // that use it expect type P. This also tests that the preselection is P after an
            // earlier scenario of type T.
            if (how == QLatin1String("F"))
                dialog->RadioButton2->click();
            else if (how == QLatin1String("T"))
                dialog->RadioButton3->click();
            dialog->OK->click();
        });
    }

    // Answers the open-scenario dialog: "P", "F" and "T" choose a list row, "cancel" leaves by the
    // cancel button, and other words press OK without choosing.
    void answerOpen(const QString &how)
    {
        m_answered = false;
        answerNextModal([this, how](QWidget *modal) {
            auto *dialog = qobject_cast<Toeffdlg *>(modal);
            if (!dialog)
                return;
            m_answered = true;
            if (how == QLatin1String("cancel")) {
                dialog->Abbr->click();
                return;
            }
            // The position in this list is the row number in the dialog, so "F" gives row 1. A
            // word such as "none" gives -1 and no row is clicked; the matching data row expects
            // type P from that.
            const int row = QStringList{"P", "F", "T"}.indexOf(how);
            if (row >= 0) {
                QListWidgetItem *item = dialog->ListBox1->item(row);
                // An item view gets its mouse events on the viewport, and visualItemRect() is in
                // viewport coordinates, so the click has to go there and not to the list widget
                // itself.
                QTest::mouseClick(dialog->ListBox1->viewport(), Qt::LeftButton, {},
                                  dialog->ListBox1->visualItemRect(item).center());
            }
            dialog->OK->click();
        });
    }

    // Answers the parameter dialog, whose class depends on the scenario type. It therefore takes
    // whatever modal dialog comes up and finds the buttons by object name instead of by member.
    void answerPresets(const QString &how)
    {
        m_answered = false;
        answerNextModal([this, how](QWidget *modal) {
            m_answered = true;
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (how == QLatin1String("cancel")) {
                dialog->findChild<QPushButton *>(QStringLiteral("Abbr"))->click();
                return;
            }
            // Only a TfDlg gets the extra click into its edit field before OK; other dialogs are
            // confirmed as they open.
            if (auto *f = qobject_cast<TfDlg *>(modal))
                QTest::mouseClick(f->MaskEdit1, Qt::LeftButton);
            dialog->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        });
    }

    // Presses OK even if the dialog is of another class, so that the blocked click can return, and
    // leaves it to m_answered to report whether it was the expected TAuswDlg.
    void answerLocalArea()
    {
        m_answered = false;
        answerNextModal([this](QWidget *modal) {
            m_answered = qobject_cast<TAuswDlg *>(modal) != nullptr;
            static_cast<QDialog *>(modal)->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        });
    }

    // One step of the walk-through, taken as a user would.
    void step(TBenutzero *wb, const QString &step)
    {
        // A step is "verb:argument". "variant:worst" splits into "variant" and "worst", while
        // "execute" has no colon and gives an empty argument.
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("none"))
            return;
        if (verb == QLatin1String("marker3")) {
            // The answer has to be registered before the click: the check below reads m_answered
            // as soon as click() returns, so the dialog must have been answered by then.
            answerNew(arg);
            click(wb->marker3);
            QVERIFY2(m_answered, "the new-scenario dialog was not shown");
        } else if (verb == QLatin1String("open")) {
            answerOpen(arg);
            click(wb->oeffBtn);
            QVERIFY2(m_answered, "the open-scenario dialog was not shown");
        } else if (verb == QLatin1String("neu") || verb == QLatin1String("oeffnen")) {
            // Opening the menu does not block, so it can be checked first. The dialog comes with
            // the choice of the item, and for that reason the answer is registered between the
            // two.
            click(wb->ProjBtn);
            QCOMPARE(openPopup(), wb->ProjMenu);
            if (verb == QLatin1String("neu")) {
                answerNew(arg);
                QVERIFY(choose(wb->ProjMenu, wb->Neu1));
            } else {
                answerOpen(arg);
                QVERIFY(choose(wb->ProjMenu, wb->oeffnen1));
            }
            QVERIFY2(m_answered, "no dialog was shown");
        } else if (verb == QLatin1String("presets")) {
            click(wb->VorgaBtn);
            // Confirms that the presets menu is the open one before an item is chosen from it.
            QCOMPARE(openPopup(), wb->VorgaMenu);
            answerPresets(arg);
            QVERIFY(choose(wb->VorgaMenu, wb->v3));
            QVERIFY2(m_answered, "no preset dialog was shown");
        } else if (verb == QLatin1String("variant")) {
            // Every argument other than "worst" picks the best-case item. The third variant has no
            // step word, and variant_radioItems() chooses it directly.
            click(wb->VorgaBtn);
            QVERIFY(choose(wb->VorgaMenu, arg == QLatin1String("worst") ? wb->v1b : wb->v1a));
        } else if (verb == QLatin1String("localarea")) {
            click(wb->VorgaBtn);
            answerLocalArea();
            QVERIFY(choose(wb->VorgaMenu, wb->v2));
            QVERIFY(m_answered);
        } else if (verb == QLatin1String("execute")) {
            click(wb->AusfBtn);
        } else if (verb == QLatin1String("results")) {
            click(wb->ErgBtn);
        } else if (verb == QLatin1String("statusquo")) {
            // This verb and the next three click a point of the workbench instead of a named
            // control. What lies on top at that point, and whether it is enabled, decides the
            // result, which is what the rows about the painted titles test.
            clickAt(wb, kAusgangszustandLeft);
        } else if (verb == QLatin1String("statusquo-end")) {
            clickAt(wb, kAusgangszustandRightEnd);
        } else if (verb == QLatin1String("ausfuehren")) {
            clickAt(wb, kAusfuehren);
        } else if (verb == QLatin1String("ergebnisse")) {
            clickAt(wb, kErgebnisse);
        } else if (verb == QLatin1String("deactivate")) {
            // Activation can only move away if there is a second child window. It is made on first
            // use and kept for later steps, so repeated "deactivate" steps do not pile up windows.
            if (!m_other) {
                auto *other = new QWidget;
                other->setWindowTitle(QStringLiteral("Andere"));
                other->resize(200, 100);
                m_other = Morvenland->addChild(other);
                m_other->show();
            }
            Morvenland->mdiArea()->setActiveSubWindow(m_other);
        } else if (verb == QLatin1String("activate")) {
            Morvenland->mdiArea()->setActiveSubWindow(TMorvenland::subWindowOf(wb));
        } else {
            // A misspelt step fails the test instead of passing as a step that changes nothing.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

    // The popup menu that a step left open (closed afterwards).
    QString takePopup()
    {
        QMenu *menu = openPopup();
        // The name is copied while the menu is still open. With no menu it stays an empty string,
        // which equals the noPopup value of the data rows.
        const QString name = menu ? menu->objectName() : QString();
        closePopups();
        return name;
    }

private slots:
    void initTestCase()
    {
        m_env = new Environment;
        m_messages = new MessageRecorder;
    }

    void cleanupTestCase()
    {
        // Deleted in the reverse order of creation, so the recorder goes while the environment
        // still exists.
        delete m_messages;
        delete m_env;
    }

    // Qt Test calls this before each test function and each data row, so a row starts without the
    // windows' state or messages of the row before it.
    void init()
    {
        m_env->reset();
        m_messages->clear();
    }

    // ------------------------------------------------------------ state machine

    void stateMachine_data()
    {
        // The values of each row below are streamed in this column order, and their types have to
        // match the columns. A type of "." stands for no scenario chosen yet.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("presets");
        QTest::addColumn<bool>("calculated");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("popup");

        const QStringList start;
        const QStringList chosenP = {"marker3:P"};
        const QStringList presetP = {"marker3:P", "presets:ok"};
        // Cancelling New is a state of its own: no scenario is chosen, yet marker3 is gone and the
        // underlines are visible. Several rows start from it.
        const QStringList startAfterCancel = {"marker3:cancel"};
        const QStringList titlesWithoutM3 = kAllTitles;
        // The start areas without marker3, because a cancelled New removes that area.
        const QStringList startAreasAfterCancel = {"StatQuoBtn", "oeffBtn", "beendbtn"};
        const QString noMessage;
        const QString noPopup;
        // Expected when a calculation is asked for before the parameters are confirmed. The text
        // is compared literally.
        const QString parameterMissing = QStringLiteral("Parameter noch nicht gesetzt!");
        // Expected when results are asked for before a calculation, whether or not the parameters
        // are set.
        const QString notCalculated = QStringLiteral("...zuerst Szenario-Berechnung ausführen!");

        // creation
        QTest::newRow("creation") << start << "none" << "." << false << false << kStartAreas
                                  << marks({"marker3"}) << "SZENGUI2.BMP" << noMessage << noPopup;
        // marker3
        QTest::newRow("marker3, New OK P") << start << "marker3:P" << "P" << false << false << kAllTitles
                                           << marks({"marker1"}, true) << "SzenGuiP.bmp" << noMessage << noPopup;
        QTest::newRow("marker3, New OK F") << start << "marker3:F" << "F" << false << false << kAllTitles
                                           << marks({"marker1"}, true) << "szenguif.BMP" << noMessage << noPopup;
        QTest::newRow("marker3, New OK T") << start << "marker3:T" << "T" << false << false << kAllTitles
                                           << marks({"marker1"}, true) << "SzenGUIT.bmp" << noMessage << noPopup;
        // Cancelling keeps type "." and the start picture, but still takes marker3 away and shows
        // the underlines.
        QTest::newRow("marker3, New cancelled") << start << "marker3:cancel" << "." << false << false
                                                << startAreasAfterCancel << marks({}, true) << "SZENGUI2.BMP"
                                                << noMessage << noPopup;
        // Open
        QTest::newRow("Open OK T at start") << start << "open:T" << "T" << false << false << kAllTitles
                                            << marks({"marker1"}) << "SzenGUIT.bmp" << noMessage << noPopup;
        // No list row is clicked, and OK alone yields type P. The underlines stay hidden, as in
        // the row above, because New was not used on the way here.
        QTest::newRow("Open OK without choice") << start << "open:none" << "P" << false << false << kAllTitles
                                                << marks({"marker1"}) << "SzenGuiP.bmp" << noMessage << noPopup;
        // Unlike a cancelled New, a cancelled Open at the start changes nothing: marker3 and its
        // click area stay.
        QTest::newRow("Open cancelled at start") << start << "open:cancel" << "." << false << false << kStartAreas
                                                 << marks({"marker3"}) << "SZENGUI2.BMP" << noMessage << noPopup;
        // The underlines come from the cancelled New in the setup and stay when Open then
        // succeeds; without that setup the Open rows expect marker1 alone.
        QTest::newRow("Open OK F after cancelled New") << startAfterCancel << "open:F" << "F" << false << false
                                                       << kAllTitles << marks({"marker1"}, true) << "szenguif.BMP"
                                                       << noMessage << noPopup;
        // A cancelled dialog keeps the scenario's picture, whose titles the
        // enabled click areas lie on.
        QTest::newRow("Open cancelled with a scenario") << chosenP << "open:cancel" << "P" << false << false
                                                        << kAllTitles << marks({"marker1"}, true) << "SzenGuiP.bmp"
                                                        << noMessage << noPopup;
        // The calculation in the setup leaves its results menu open, and the test closes it before
        // the event. The empty popup column therefore shows that the cancelled Open brought up no
        // menu.
        QTest::newRow("Open cancelled with a calculated scenario")
            << QStringList{"marker3:T", "presets:ok", "execute"} << "open:cancel" << "T" << true << true << kAllTitles
            << marks({"under2"}, true) << "SzenGUIT.bmp" << noMessage << noPopup;
        // project menu
        QTest::newRow("Neu OK T") << chosenP << "neu:T" << "T" << false << false << kAllTitles
                                  << marks({"marker1"}, true) << "SzenGUIT.bmp" << noMessage << noPopup;
        QTest::newRow("Neu cancelled") << chosenP << "neu:cancel" << "P" << false << false << kAllTitles
                                       << marks({"marker1"}, true) << "SzenGuiP.bmp" << noMessage << noPopup;
        // Repeats the cancel with F, so that a picture wrongly set back to that of P would be
        // noticed.
        QTest::newRow("Neu cancelled F") << QStringList{"marker3:F"} << "neu:cancel" << "F" << false << false
                                         << kAllTitles << marks({"marker1"}, true) << "szenguif.BMP" << noMessage
                                         << noPopup;
        QTest::newRow("Öffnen OK F") << chosenP << "oeffnen:F" << "F" << false << false << kAllTitles
                                     << marks({"marker1"}, true) << "szenguif.BMP" << noMessage << noPopup;
        // presets
        QTest::newRow("Parameter OK P") << chosenP << "presets:ok" << "P" << true << false << kAllTitles
                                        << marks({"marker2"}, true) << "SzenGuiP.bmp" << noMessage << noPopup;
        // Confirming the parameters moves the mark from marker1 to marker2 and leaves the click
        // areas and the picture alone.
        QTest::newRow("Parameter OK F") << QStringList{"marker3:F"} << "presets:ok" << "F" << true << false
                                        << kAllTitles << marks({"marker2"}, true) << "szenguif.BMP" << noMessage
                                        << noPopup;
        QTest::newRow("Parameter OK T") << QStringList{"marker3:T"} << "presets:ok" << "T" << true << false
                                        << kAllTitles << marks({"marker2"}, true) << "SzenGUIT.bmp" << noMessage
                                        << noPopup;
        // The first confirmation counts, not the opening of the dialog: after a cancel the
        // parameters are still unset and marker1 stays.
        QTest::newRow("Parameter cancelled") << chosenP << "presets:cancel" << "P" << false << false << kAllTitles
                                             << marks({"marker1"}, true) << "SzenGuiP.bmp" << noMessage << noPopup;
        // Cancelling a later visit does not take back the earlier confirmation, so the parameters
        // remain set and marker2 stays.
        QTest::newRow("Parameter cancelled after OK") << presetP << "presets:cancel" << "P" << true << false
                                                      << kAllTitles << marks({"marker2"}, true) << "SzenGuiP.bmp"
                                                      << noMessage << noPopup;
        QTest::newRow("Parameter OK twice") << presetP << "presets:ok" << "P" << true << false << kAllTitles
                                            << marks({"marker2"}, true) << "SzenGuiP.bmp" << noMessage << noPopup;
        // execute
        QTest::newRow("Ausführen without presets") << chosenP << "execute" << "P" << false << false << kAllTitles
                                                   << marks({"marker1"}, true) << "SzenGuiP.bmp" << parameterMissing
                                                   << noPopup;
        // A finished calculation replaces marker2 by under2 and opens the results menu. For P the
        // picture is then the one that the deactivation row for P expects too.
        QTest::newRow("Ausführen P") << presetP << "execute" << "P" << true << true << kAllTitles
                                     << marks({"under2"}, true) << "SzenGUIpx.BMP" << noMessage << "ErgMenu";
        QTest::newRow("Ausführen F") << QStringList{"marker3:F", "presets:ok"} << "execute" << "F" << true << true
                                     << kAllTitles << marks({"under2"}, true) << "SZENGUIFX.bmp" << noMessage
                                     << "ErgMenu";
        // Type T keeps its normal picture after the calculation, unlike P and F, which end with
        // the picture of their deactivation rows.
        QTest::newRow("Ausführen T") << QStringList{"marker3:T", "presets:ok"} << "execute" << "T" << true << true
                                     << kAllTitles << marks({"under2"}, true) << "SzenGUIT.bmp" << noMessage
                                     << "ErgMenu";
        // The new scenario P inherits both flags from the calculated T, so "execute" runs without
        // asking for parameters again. marker1, set by the new scenario, stays visible next to
        // under2, since no step in between moved it on to marker2.
        QTest::newRow("New after calculation executes at once")
            << QStringList{"marker3:T", "presets:ok", "execute", "neu:P"} << "execute" << "P" << true << true
            << kAllTitles << marks({"marker1", "under2"}, true) << "SzenGUIpx.BMP" << noMessage << "ErgMenu";
        // results
        QTest::newRow("Ergebnisse before calculation") << chosenP << "results" << "P" << false << false << kAllTitles
                                                       << marks({"marker1"}, true) << "SzenGuiP.bmp" << notCalculated
                                                       << noPopup;
        // Confirmed parameters are not enough; the results need a calculation, and the message is
        // the same as without parameters.
        QTest::newRow("Ergebnisse with presets, not calculated")
            << presetP << "results" << "P" << true << false << kAllTitles << marks({"marker2"}, true) << "SzenGuiP.bmp"
            << notCalculated << noPopup;
        // The menu opened by the calculation was closed after the setup, so the one found here
        // comes from the click on the results title.
        QTest::newRow("Ergebnisse after calculation T") << QStringList{"marker3:T", "presets:ok", "execute"}
                                                        << "results" << "T" << true << true << kAllTitles
                                                        << marks({"under2"}, true) << "SzenGUIT.bmp" << noMessage
                                                        << "ErgMenu";
        // status quo and the painted titles
        QTest::newRow("Ausgangszustand at start") << start << "statusquo" << "." << false << false << kStartAreas
                                                  << marks({"marker3"}) << "SZENGUI2.BMP" << noMessage
                                                  << "StatQuoMenu";
        // At the start under4 is hidden, so the right end of the title still reaches StatQuoBtn.
        QTest::newRow("right end of Ausgangszustand at start")
            << start << "statusquo-end" << "." << false << false << kStartAreas << marks({"marker3"}) << "SZENGUI2.BMP"
            << noMessage << "StatQuoMenu";
        // x = 60 lies left of under4, which begins at x = 113, so the title answers although the
        // underlines are visible.
        QTest::newRow("left part of Ausgangszustand with under4")
            << startAfterCancel << "statusquo" << "." << false << false << startAreasAfterCancel << marks({}, true)
            << "SZENGUI2.BMP" << noMessage << "StatQuoMenu";
        // Here under4 is visible and lies above StatQuoBtn at x = 125. It takes the click, and no
        // menu opens.
        QTest::newRow("right end of Ausgangszustand under under4")
            << startAfterCancel << "statusquo-end" << "." << false << false << startAreasAfterCancel << marks({}, true)
            << "SZENGUI2.BMP" << noMessage << noPopup;
        // A disabled title gives neither a menu nor a message, in contrast to an enabled title
        // whose precondition is not met.
        QTest::newRow("Ausführen title disabled at start") << start << "ausfuehren" << "." << false << false
                                                           << kStartAreas << marks({"marker3"}) << "SZENGUI2.BMP"
                                                           << noMessage << noPopup;
        QTest::newRow("Ergebnisse title disabled at start") << start << "ergebnisse" << "." << false << false
                                                            << kStartAreas << marks({"marker3"}) << "SZENGUI2.BMP"
                                                            << noMessage << noPopup;
        // presets menu items that change nothing
        QTest::newRow("Worst case") << chosenP << "variant:worst" << "P" << false << false << kAllTitles
                                    << marks({"marker1"}, true) << "SzenGuiP.bmp" << noMessage << noPopup;
        QTest::newRow("Auswahl Nahbereich") << chosenP << "localarea" << "P" << false << false << kAllTitles
                                            << marks({"marker1"}, true) << "SzenGuiP.bmp" << noMessage << noPopup;
        // activation and deactivation
        QTest::newRow("deactivation without scenario") << start << "deactivate" << "." << false << false
                                                       << kStartAreas << marks({"marker3"}) << "szengui1.bmp"
                                                       << noMessage << noPopup;
        // An inactive workbench shows another picture for the same scenario; type, flags, areas
        // and marks are expected to stay as they were.
        QTest::newRow("deactivation P") << chosenP << "deactivate" << "P" << false << false << kAllTitles
                                        << marks({"marker1"}, true) << "SzenGUIpx.BMP" << noMessage << noPopup;
        QTest::newRow("deactivation F") << QStringList{"marker3:F"} << "deactivate" << "F" << false << false
                                        << kAllTitles << marks({"marker1"}, true) << "SZENGUIFX.bmp" << noMessage
                                        << noPopup;
        QTest::newRow("deactivation T") << QStringList{"marker3:T"} << "deactivate" << "T" << false << false
                                        << kAllTitles << marks({"marker1"}, true) << "szenguitx.bmp" << noMessage
                                        << noPopup;
        // The setup deactivates the workbench first, because activating a window that is already
        // active would test nothing.
        QTest::newRow("activation again without scenario") << QStringList{"deactivate"} << "activate" << "." << false
                                                           << false << kStartAreas << marks({"marker3"})
                                                           << "SZENGUI2.BMP" << noMessage << noPopup;
        // The picture that comes back on activation has to follow the scenario type, which the
        // cancelled command left at P.
        QTest::newRow("activation restores the picture after a cancelled Neu")
            << QStringList{"marker3:P", "neu:cancel", "deactivate"} << "activate" << "P" << false << false
            << kAllTitles << marks({"marker1"}, true) << "SzenGuiP.bmp" << noMessage << noPopup;
    }

    void stateMachine()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, event);

        TBenutzero *wb = m_env->openWorkbench();
        QVERIFY(wb);
        for (const QString &s : setup) {
            // Setup steps run with the same checks as the event, so a dialog that fails to appear
            // is reported where it happens.
            step(wb, s);
            // A failed check inside step() returns only from step(). Without this query the test
            // would carry on from a wrong state and report misleading differences.
            if (QTest::currentTestFailed())
                return;
            // A menu left open would take the next click and would also be mistaken for the result
            // of the event.
            closePopups();
        }
        // Setups have to be free of messages, so that a message found after the event can be put
        // down to the event.
        QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));

        step(wb, event);
        if (QTest::currentTestFailed())
            return;
        // Taken and closed before the comparisons, since the first one that fails leaves the test
        // and would leave the menu open for the next row.
        const QString popup = takePopup();

        // scenarioType is a single character and is turned into a string to match the column type.
        // QTEST compares with the column of the given name in the current row.
        QTEST(QString(QLatin1Char(wb->scenarioType)), "type");
        QTEST(wb->presetsSet, "presets");
        QTEST(wb->calculationDone, "calculated");
        QTEST(activeAreas(wb), "areas");
        QTEST(shownMarks(wb), "marks");
        QTEST(pictureName(wb), "picture");
        QFETCH(QString, message);
        // An event yields at most one message: an empty column stands for an empty list, not for a
        // list with an empty text.
        QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QTEST(popup, "popup");
        QVERIFY(!wb->ProgressBar1->isVisible());
    }

    void messages_areInformation()
    {
        TBenutzero *wb = m_env->openWorkbench();
        step(wb, QStringLiteral("marker3:P"));
        // Neither parameters nor a calculation exist yet, so this step and the next each give one
        // message. Both are expected to be of the information kind, not errors.
        step(wb, QStringLiteral("execute"));
        step(wb, QStringLiteral("results"));
        QCOMPARE(m_messages->kinds(), (QList<Messages::Kind>{Messages::Kind::Information, Messages::Kind::Information}));
    }

    // ------------------------------------------------------------ menus

    void menus_asDesigned_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        // name|caption|enabled
        QTest::newRow("ProjMenu") << "ProjMenu"
                                  << QStringList{"Neu1|Neu|1", "N1|-|1", "oeffnen1|Öffnen|1", "N2|-|1",
                                                 "Speichern1|Speichern|0", "Speichernals1|Speichern als...|0", "N3|-|1",
                                                 "Schlieen1|Schließen|0", "AllesSchlieen1|Alles Schließen|0", "N4|-|1",
                                                 "Exportieren1|Exportieren...|0", "Drucken1|Drucken...|0",
                                                 "Druckereinrichten1|Drucker einrichten|0", "N5|-|1", "Exit1|Exit|1"};
        QTest::newRow("VorgaMenu") << "VorgaMenu"
                                   << QStringList{"v1|Variante org. N|1", "v2|Auswahl Nahbereich ...|1",
                                                  "MenuItem3|-|1", "v3|Parameter ...|1"};
        // v1 is a submenu of VorgaMenu. It has an object name of its own, so the test can find it
        // like the top-level menus.
        QTest::newRow("v1") << "v1" << QStringList{"v1a|Best case|1", "v1b|Worst case|1", "v1c|Beides|1"};
        QTest::newRow("StatQuoMenu") << "StatQuoMenu"
                                     << QStringList{"sq1|Nutzung|1", "sq2|Ökonomische Kenngrößen|1",
                                                    "sq3|Nitratauswaschung|1", "sq4|Bodenabtrag|1",
                                                    "sq5|Nährstoffabtrag mit Sediment|1", "sq6|Eutrophierungsgefahr|1"};
        QTest::newRow("ErgMenu") << "ErgMenu"
                                 << QStringList{"erg1|Nutzung|1", "erg2|Ökonomische Kenngrößen|1",
                                                "erg3|Nitratauswaschung|1", "erg4|Bodenabtrag|1",
                                                "erg5|Nährstoffabtrag mit Sediment|1", "erg7|Eutrophierungsgefahr|1"};
    }

    void menus_asDesigned()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        TBenutzero *wb = m_env->openWorkbench();
        auto *popup = wb->findChild<QMenu *>(menu);
        QVERIFY(popup);
        QStringList seen;
        // Walks the real menu and builds one string per entry, so a surplus, absent or reordered
        // entry shows up in the list comparison.
        for (QAction *action : popup->actions()) {
            // The entry of a submenu is identified by the menu it opens, not by its action, which
            // is how "v1" comes to stand in the list for VorgaMenu.
            const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
            // Separators are written as "-" whatever text they carry, and the enabled state
            // becomes 1 or 0.
            seen << name + QLatin1Char('|') + (action->isSeparator() ? QStringLiteral("-") : action->text())
                        + QLatin1Char('|') + QString::number(action->isEnabled());
        }
        QCOMPARE(seen, items);
    }

    void variant_radioItems()
    {
        TBenutzero *wb = m_env->openWorkbench();
        // The third item means both variants, so both flags start out true.
        QVERIFY(wb->v1c->isChecked());
        QVERIFY(wb->variantBest && wb->variantWorst);
        // The presets title is not among the start areas, so a scenario has to be chosen before
        // its menu can be opened.
        step(wb, QStringLiteral("marker3:P"));
        step(wb, QStringLiteral("variant:worst"));
        QVERIFY(wb->v1b->isChecked());
        QVERIFY(!wb->v1a->isChecked() && !wb->v1c->isChecked());
        // The two flags follow the checked item: worst case clears the best flag, best case clears
        // the worst flag, and the third item sets both again.
        QVERIFY(!wb->variantBest && wb->variantWorst);
        step(wb, QStringLiteral("variant:best"));
        QVERIFY(wb->v1a->isChecked() && !wb->v1b->isChecked());
        QVERIFY(wb->variantBest && !wb->variantWorst);
        click(wb->VorgaBtn);
        QVERIFY(choose(wb->VorgaMenu, wb->v1c));
        QVERIFY(wb->v1c->isChecked() && !wb->v1a->isChecked());
        QVERIFY(wb->variantBest && wb->variantWorst);
    }

    void localArea_resultNotUsed()
    {
        TBenutzero *wb = m_env->openWorkbench();
        step(wb, QStringLiteral("marker3:T"));
        // The choice is made on the dialog object beforehand, because the answer in the step below
        // does nothing but press OK.
        AuswDlg->RadioButton1->setChecked(true);
        step(wb, QStringLiteral("localarea"));
        QVERIFY(wb->localAreaOnly);
        // Confirming this dialog records the choice but does not count as setting the parameters.
        QVERIFY(!wb->presetsSet);
        // The dialog object is reached through a global pointer, so the other button is selected
        // again to keep this test's choice from lingering in it.
        AuswDlg->RadioButton2->setChecked(true);
    }

    void menuPlacement_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<bool>("rightClick");
        QTest::addColumn<QString>("menu");
        QTest::newRow("left ProjBtn") << "ProjBtn" << false << "ProjMenu";
        QTest::newRow("left StatQuoBtn") << "StatQuoBtn" << false << "StatQuoMenu";
        QTest::newRow("left VorgaBtn") << "VorgaBtn" << false << "VorgaMenu";
        // This row needs the calculation flag, which the test sets itself; the right-click row for
        // the same area does without it.
        QTest::newRow("left ErgBtn after calculation") << "ErgBtn" << false << "ErgMenu";
        QTest::newRow("right ProjBtn") << "ProjBtn" << true << "ProjMenu";
        QTest::newRow("right StatQuoBtn") << "StatQuoBtn" << true << "StatQuoMenu";
        QTest::newRow("right VorgaBtn") << "VorgaBtn" << true << "VorgaMenu";
        // A right click on the execute title offers the results menu and starts no calculation.
        QTest::newRow("right AusfBtn") << "AusfBtn" << true << "ErgMenu";
        QTest::newRow("right ErgBtn") << "ErgBtn" << true << "ErgMenu";
        // The two start buttons have no left-click row, since a left click runs their command. A
        // right click on them shows the status-quo menu.
        QTest::newRow("right oeffBtn") << "oeffBtn" << true << "StatQuoMenu";
        QTest::newRow("right beendbtn") << "beendbtn" << true << "StatQuoMenu";
    }

    void menuPlacement()
    {
        QFETCH(QString, area);
        QFETCH(bool, rightClick);
        QFETCH(QString, menu);
        TBenutzero *wb = m_env->openWorkbench();
        step(wb, QStringLiteral("marker3:P"));
        if (area == QLatin1String("ErgBtn") && !rightClick)
            wb->calculationDone = true;
        auto *control = wb->findChild<ImageControl *>(area);
        // The offset gets past the overlap with the neighbouring area. StatQuoBtn begins at x = 53
        // while ProjBtn, stacked above it, reaches to x = 54; the click lands at x = 58 and so
        // belongs to StatQuoBtn.
        const QPoint inside = control->geometry().topLeft() + QPoint(5, 4);
        if (rightClick)
            rightClickAt(wb, inside);
        else
            clickAt(wb, inside);
        QMenu *popup = openPopup();
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), menu);
        // A left click drops the menu at the lower left corner of its area, while a right click
        // opens it at the mouse position. For ProjBtn at (0, 15) with height 21 the left-click
        // point is (0, 36) in the workbench, converted to screen coordinates.
        const QPoint expected = rightClick ? wb->mapToGlobal(inside)
                                           : wb->mapToGlobal(QPoint(control->x(), control->y() + control->height()));
        QCOMPARE(popup->pos(), expected);
        // menuPosition() gives the drop position for an area regardless of which button opened the
        // menu.
        QCOMPARE(wb->menuPosition(control), wb->mapToGlobal(QPoint(control->x(), control->y() + control->height())));
        QVERIFY(m_messages->texts().isEmpty());
        if (rightClick) {
            // No checks, no item changed, no info window.
            for (QAction *item : {wb->erg1, wb->erg2, wb->erg3, wb->erg4, wb->erg5, wb->erg7})
                QVERIFY(item->isEnabled());
            // The results info window is created on the way through the calculation; a right click
            // must not bring it up.
            QCOMPARE(ErgInfo, nullptr);
        }
        closePopups();
    }

    void rightClick_disabledAreaShowsNothing()
    {
        TBenutzero *wb = m_env->openWorkbench();
        // On a fresh workbench the execute title is not among the active areas, so the right click
        // has nothing to open. The same holds for the project title below.
        rightClickAt(wb, kAusfuehren);
        QCOMPARE(openPopup(), nullptr);
        rightClickAt(wb, QPoint(10, 25)); // Projekt
        QCOMPARE(openPopup(), nullptr);
        // marker3 is active at the start, so this is the case of an enabled area that has no menu,
        // as opposed to a disabled one.
        rightClickAt(wb, centreOf(wb->marker3)); // a mark without a menu
        QCOMPARE(openPopup(), nullptr);
    }

    void keyboard_reachesTheTitles()
    {
        TBenutzero *wb = m_env->openWorkbench();
        QCOMPARE(wb->StatQuoBtn->accessibleName(), QStringLiteral("Ausgangszustand"));
        QCOMPARE(wb->oeffBtn->toolTip(), QStringLiteral("Öffnen"));
        wb->StatQuoBtn->setFocus();
        QTest::keyClick(wb->StatQuoBtn, Qt::Key_Space);
        // The comparison is repeated while events are handled, because the menu need not be open
        // yet when the key click returns.
        QTRY_COMPARE(openPopup(), wb->StatQuoMenu);
        closePopups();
        // With this policy the Tab key reaches the title but a mouse click does not move the focus
        // to it.
        QCOMPARE(wb->ProjBtn->focusPolicy(), Qt::TabFocus);
        // Marks and the background picture stay out of the Tab order, so that the keyboard stops
        // at the titles that act.
        QCOMPARE(wb->under4->focusPolicy(), Qt::NoFocus);
        QCOMPARE(wb->Image1->focusPolicy(), Qt::NoFocus);
    }

    // ------------------------------------------------------------ controls and pictures

    void controls_positionsAndStacking()
    {
        TBenutzero *wb = m_env->openWorkbench();
        QCOMPARE(wb->size(), QSize(792, 540));
        QCOMPARE(TMorvenland::subWindowOf(wb)->windowTitle(), QStringLiteral("Szenario-Benutzeroberfläche"));
        // The fixed click points and the overlap cases of the other tests rest on these
        // rectangles. Moving a control here means recalculating the points at the top as well.
        const QList<QPair<QString, QRect>> geometry = {
            {"Image1", QRect(0, 0, 792, 540)},     {"ProjBtn", QRect(0, 15, 55, 21)},
            {"StatQuoBtn", QRect(53, 14, 88, 25)}, {"VorgaBtn", QRect(146, 15, 106, 20)},
            {"AusfBtn", QRect(249, 16, 65, 20)},   {"ErgBtn", QRect(309, 15, 69, 25)},
            {"marker3", QRect(263, 326, 103, 36)}, {"oeffBtn", QRect(384, 332, 84, 27)},
            {"beendbtn", QRect(498, 332, 84, 27)}, {"marker1", QRect(140, 11, 130, 36)},
            {"marker2", QRect(249, 10, 71, 38)},   {"under3", QRect(-8, 14, 59, 32)},
            {"under1", QRect(50, 14, 61, 32)},     {"under4", QRect(113, 14, 32, 32)},
            {"under2", QRect(315, 14, 59, 32)},    {"ProgressBar1", QRect(280, 278, 257, 28)},
        };
        for (const auto &entry : geometry) {
            auto *control = wb->findChild<QWidget *>(entry.first);
            QVERIFY2(control, qPrintable(entry.first));
            QCOMPARE(control->geometry(), entry.second);
        }
        QStringList stacking;
        // Qt keeps child widgets in stacking order, the lowest first, so the list of children can
        // be read as the stack. The popup menus are windows of their own and are skipped.
        for (QObject *child : wb->children()) {
            if (child->isWidgetType() && !qobject_cast<QMenu *>(child))
                stacking << child->objectName();
        }
        // The order matters to the clicks: under1 lies below StatQuoBtn and lets it answer, while
        // under4 lies above it and covers its right end.
        QCOMPARE(stacking, (QStringList{"Image1", "under3", "beendbtn", "marker2", "marker1", "VorgaBtn", "AusfBtn",
                                        "marker3", "oeffBtn", "under1", "StatQuoBtn", "under2", "ErgBtn", "ProjBtn",
                                        "under4", "ProgressBar1"}));
        QCOMPARE(wb->ProgressBar1->minimum(), 0);
        QCOMPARE(wb->ProgressBar1->maximum(), 100);
    }

    void picture_drawnUnscaledAndClipped()
    {
        TBenutzero *wb = m_env->openWorkbench();
        // Each picture file of the fixture has its own pattern, chosen by its position in the list
        // plus one, so a mix-up of two files would show in the pixels.
        const QImage expected = patternPicture(pictureFiles().indexOf(QStringLiteral("SZENGUI2.BMP")) + 1);
        QImage shown(wb->Image1->size(), QImage::Format_RGB32);
        shown.fill(Qt::black);
        // The marks are siblings of Image1, not its children, so rendering Image1 alone gives the
        // picture without them.
        wb->Image1->render(&shown);
        // Equal pixels at equal coordinates rule out scaling and offsets. (791, 539) is the last
        // pixel of the 792 by 540 area.
        for (const QPoint &p : {QPoint(0, 0), QPoint(10, 10), QPoint(400, 300), QPoint(791, 539), QPoint(600, 20)})
            QCOMPARE(QColor(shown.pixel(p)), QColor(expected.pixel(p)));
    }

    void picture_builtInStartPicture()
    {
        const QPixmap start = ScenarioPictures::startPicture();
        QCOMPARE(start.size(), QSize(1024, 744));
        // 256 colours.
        const QImage image = start.toImage();
        // The colours are collected in a set, so its size is the number of different colours in
        // the picture.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY(colours.size() <= 256);
        // The painted start buttons lie under their click areas: a raised
        // frame (light top-left, dark bottom-right) round a grey face.
        for (const QRect &button : {QRect(384, 332, 84, 27), QRect(498, 332, 84, 27)}) {
            // The centre lies on the face, away from the frame. For the first button it is the
            // pixel (425, 345).
            QCOMPARE(QColor(image.pixel(button.center())), QColor(0xC0, 0xC0, 0xC0));
            QCOMPARE(QColor(image.pixel(button.topLeft())), QColor(Qt::white));
            // QRect counts its last pixel inside the rectangle: for the first button this is (467,
            // 358), the outermost pixel of the frame.
            QCOMPARE(QColor(image.pixel(button.bottomRight())), QColor(Qt::black));
        }
    }

    void marks_transparentBlack()
    {
        TBenutzero *wb = m_env->openWorkbench();
        ImageControl *mark = wb->marker1;
        QImage shown(mark->size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        // Only DrawChildren is passed, without the window background, so pixels that the mark does
        // not paint keep the white of the image.
        mark->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        int red = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c(shown.pixel(x, y));
                // The colours are compared exactly, so smoothed edges would fail here as well as
                // black that should be transparent.
                QVERIFY2(c == QColor(Qt::white) || c == QColor(Qt::red) || c == QColor(0x80, 0, 0),
                         qPrintable(QStringLiteral("black shows at %1,%2").arg(x).arg(y)));
                // The comparison adds 1 for a red pixel and 0 otherwise.
                red += c == QColor(Qt::red);
            }
        }
        // Without this a mark that paints nothing would pass, since an empty white image satisfies
        // the loop above.
        QVERIFY(red > 50);
        // The inside of the ellipse lets the background through.
        QCOMPARE(QColor(shown.pixel(mark->width() / 2, mark->height() / 2)), QColor(Qt::white));
    }

    void under4_showsLeftHalfUnstretched()
    {
        TBenutzero *wb = m_env->openWorkbench();
        // Converted to a format with an alpha channel, because the transparency of the picture
        // decides below which pixels have to be drawn.
        const QImage picture = ScenarioPictures::underlinePicture().toImage().convertToFormat(QImage::Format_ARGB32);
        auto render = [](ImageControl *mark) {
            QImage shown(mark->size(), QImage::Format_RGB32);
            shown.fill(Qt::white);
            mark->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
            return shown;
        };
        const QImage under4 = render(wb->under4);
        QCOMPARE(under4.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The pixel of the mark must differ from white exactly where the picture is not
                // transparent at the same coordinates. A scaled or shifted picture would break
                // this match.
                const bool drawn = qAlpha(picture.pixel(x, y)) != 0;
                QCOMPARE(QColor(under4.pixel(x, y)) != QColor(Qt::white), drawn);
            }
        }
        // under1 is stretched: its line reaches its right end.
        const QImage under1 = render(wb->under1);
        // Looks through one column near the right edge: under1 is 61 wide, so column 59. One
        // painted pixel in it is enough.
        bool reachesEnd = false;
        for (int y = 0; y < under1.height(); ++y)
            reachesEnd = reachesEnd || QColor(under1.pixel(under1.width() - 2, y)) != QColor(Qt::white);
        QVERIFY(reachesEnd);
    }

    void picture_matchedRegardlessOfCase()
    {
        TBenutzero *wb = m_env->openWorkbench();
        QCOMPARE(wb->programDir, m_env->dir.path());
        // The path is put together without a separator, so the directory path has to end with one.
        QCOMPARE(wb->Image1->fileName(), m_env->dir.path() + QStringLiteral("data/szengui/SZENGUI2.BMP"));
    }

    void picture_missing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("marker3") << "marker3:P";
        QTest::newRow("Öffnen") << "open:P";
    }

    // A missing picture is reported; the rest of the command is skipped and
    // the previous picture stays.
    void picture_missing()
    {
        QFETCH(QString, how);
        FixtureProgramDir bare;
        // The list names the pictures to leave out; the start picture is there, as the check after
        // opening shows.
        writePictures(bare, {QStringLiteral("SzenGuiP.bmp")});
        // Set before the workbench is opened, because the workbench keeps a program directory of
        // its own.
        DataPaths::setProgramDir(bare.path());
        TBenutzero *wb = m_env->openWorkbench();
        QCOMPARE(pictureName(wb), QStringLiteral("SZENGUI2.BMP"));
        step(wb, how);
        // Put back before the checks, so that a failing one cannot leave the following rows with
        // the directory of this test, which goes away with the local object.
        DataPaths::setProgramDir(m_env->dir.path());
        QCOMPARE(m_messages->kinds(), QList<Messages::Kind>{Messages::Kind::Error});
        // The message carries the name as the workbench asks for it, which is spelt in another
        // case than the file left out above.
        QVERIFY(m_messages->texts().first().contains(QStringLiteral("SzenGUIP.BMP")));
        // The type is set before the picture is loaded, so it is already P although the areas,
        // marks and picture remain those of the start.
        QCOMPARE(wb->scenarioType, 'P');
        QCOMPARE(pictureName(wb), QStringLiteral("SZENGUI2.BMP"));
        QCOMPARE(activeAreas(wb), kStartAreas);
        QCOMPARE(shownMarks(wb), marks({"marker3"}));
    }

    void picture_missingReportedOncePerWindow_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("type");
        // Deactivates three times, so the inactive picture is asked for three times while one
        // report is expected.
        const QStringList swaps = {"deactivate", "activate", "deactivate", "activate", "deactivate"};
        QTest::newRow("inactive picture, no scenario") << "szengui1.bmp" << swaps << "SZENGUI2.BMP" << ".";
        // The picture of the active P stays up when its inactive counterpart cannot be loaded.
        QTest::newRow("inactive picture of P") << "SzenGUIpx.BMP" << (QStringList{"marker3:P"} + swaps)
                                               << "SzenGuiP.bmp" << "P";
        // The picture of F is asked for by both New commands and again by the activation. The
        // inactive one exists and is loaded on deactivation, so it is the last good picture in the
        // end.
        QTest::newRow("picture of F, New twice") << "szenguif.BMP"
                                                 << QStringList{"marker3:P", "neu:F", "neu:F", "deactivate",
                                                                "activate", "deactivate"}
                                                 << "SZENGUIFX.bmp" << "F";
    }

    // A missing picture is reported once by a workbench window, however
    // often it is asked for; the window keeps the last good picture. A new
    // workbench window reports it again.
    void picture_missingReportedOncePerWindow()
    {
        QFETCH(QString, missing);
        QFETCH(QStringList, steps);
        FixtureProgramDir bare;
        writePictures(bare, {missing});
        DataPaths::setProgramDir(bare.path());
        // A guard is needed because a failing check leaves the function early. It is declared
        // after the directory object and therefore runs before that object is destroyed.
        const auto restore = qScopeGuard([this]() { DataPaths::setProgramDir(m_env->dir.path()); });
        TBenutzero *wb = m_env->openWorkbench();
        for (const QString &s : steps) {
            step(wb, s);
            closePopups();
        }
        QCOMPARE(m_messages->kinds(), QList<Messages::Kind>{Messages::Kind::Error});
        // Compared without regard to case, since the spelling asked for can differ from the file
        // name in the row.
        QVERIFY2(m_messages->texts().first().contains(missing, Qt::CaseInsensitive),
                 qPrintable(m_messages->texts().first()));
        QTEST(pictureName(wb), "picture");
        QTEST(QString(QLatin1Char(wb->scenarioType)), "type");

        QPointer<QMdiSubWindow> window = TMorvenland::subWindowOf(wb);
        window->close();
        // Closing only schedules the deletion. It has to take place here, or the next call could
        // find the old window, which has already made its report.
        flushDeletes();
        QVERIFY(!window);
        wb = m_env->openWorkbench();
        for (const QString &s : steps) {
            step(wb, s);
            closePopups();
        }
        // One report from each window: the second run of the same steps adds exactly one message
        // to the first.
        QCOMPARE(m_messages->texts().size(), 2);
    }

    // ------------------------------------------------------------ calculation

    // The bar runs through every position in order, is painted at each one
    // without the event loop running, and nothing else is handled meanwhile.
    void calculation_animatesAndBlocks()
    {
        TBenutzero *wb = m_env->openWorkbench();
        step(wb, QStringLiteral("marker3:T"));
        step(wb, QStringLiteral("presets:ok"));
        // Long enough to measure: the lower bound on the elapsed time below refers to this value.
        TBenutzero::calculationMilliseconds = 300;

        QList<int> positions;
        bool alwaysVisible = true;
        bool timerRan = false;
        bool timerRanDuring = false;
        int paints = 0;
        // Counts the paint events of the bar. The filter returns false, so the bar still handles
        // them itself.
        struct PaintCounter : QObject
        {
            int *count;
            explicit PaintCounter(int *c) : count(c) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter(&paints);
        wb->ProgressBar1->installEventFilter(&counter);
        connect(wb->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
            positions << value;
            alwaysVisible = alwaysVisible && wb->ProgressBar1->isVisible();
            // A zero timer fires as soon as an event loop runs. It is started at position 1 and
            // looked at when position 100 is reached, so it reveals events handled in between.
            if (value == 1)
                QTimer::singleShot(0, this, [&timerRan]() { timerRan = true; });
            if (value == 100)
                timerRanDuring = timerRan;
        });
        int valueAtStart = -1;
        auto *bar = wb->ProgressBar1;
        // Notes the value at the moment the bar is shown. The change signal cannot tell this,
        // because it is not sent when the value is already 0.
        struct ShowWatcher : QObject
        {
            QProgressBar *bar;
            int *value;
            ShowWatcher(QProgressBar *b, int *v) : bar(b), value(v) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Show)
                    *value = bar->value();
                return false;
            }
        } watcher(bar, &valueAtStart);
        bar->installEventFilter(&watcher);
        QElapsedTimer clock;
        clock.start();
        // Returns only after the calculation, so what the filters and the signal handler collected
        // is complete from here on.
        click(wb->AusfBtn);
        bar->removeEventFilter(&watcher);
        const qint64 elapsed = clock.elapsed();
        // Removed before the popup and timer checks below, so later paints do not count.
        wb->ProgressBar1->removeEventFilter(&counter);

        // From the start position 0 through every position in order.
        QList<int> expected;
        // The list begins at 1, since the signal reports changes and position 0 is the starting
        // value, checked separately.
        for (int i = 1; i <= 100; ++i)
            expected << i;
        QCOMPARE(positions, expected);
        QCOMPARE(valueAtStart, 0);
        QVERIFY(alwaysVisible);
        // At least one paint for each of the 100 positions; merged paints would fall below this
        // number.
        QVERIFY(paints >= 100);
        QVERIFY(!timerRanDuring);
        QVERIFY(!wb->ProgressBar1->isVisible());
        // Allows 10 ms less than the 300 set above, to leave room for rounding in the timing.
        QVERIFY(elapsed >= 290);
        // Shows that the timer had really been started. Otherwise the check that it did not run
        // during the calculation would prove nothing.
        QTRY_VERIFY(timerRan);
        QCOMPARE(openPopup(), wb->ErgMenu);
        closePopups();
    }

    // ------------------------------------------------------------ ending

    void ending_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("setup");
        QTest::newRow("beendbtn at start") << "beendbtn" << QStringList{};
        QTest::newRow("beendbtn after cancelled New") << "beendbtn" << QStringList{"marker3:cancel"};
        QTest::newRow("beendbtn inactive picture") << "beendbtn" << QStringList{"marker3:F", "deactivate", "activate"};
        QTest::newRow("beendbtn calculated") << "beendbtn" << QStringList{"marker3:P", "presets:ok", "execute"};
        // Exit and the close box have to end the same way as the button, so they start from the
        // same calculated scenario.
        QTest::newRow("Exit") << "Exit" << QStringList{"marker3:P", "presets:ok", "execute"};
        QTest::newRow("close box") << "close" << QStringList{"marker3:P", "presets:ok", "execute"};
    }

    // The workbench goes with the figure and table windows it opened.
    void ending()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, setup);
        TBenutzero *wb = m_env->openWorkbench();
        for (const QString &s : setup) {
            step(wb, s);
            closePopups();
        }
        // Opens a figure window and a table window, which must disappear together with the
        // workbench.
        wb->loadsq(wb->sq1);
        wb->loadsq(wb->sq2);
        const QStringList before = captions(windowsInCreationOrder());
        // Both captions are checked before the end as well; without that their absence afterwards
        // could simply mean they were not opened.
        QVERIFY(before.contains(QStringLiteral("Abb. K442")));
        QVERIFY(before.contains(QStringLiteral("Ökonomie, Ausgangszustand")));
        QPointer<TBenutzero> guard(wb);
        // The figure windows lie over the start buttons: bring the workbench
        // forward first, as the reader would.
        bringForward(wb);
        if (how == QLatin1String("beendbtn")) {
            click(wb->beendbtn);
        } else if (how == QLatin1String("Exit")) {
            click(wb->ProjBtn);
            QVERIFY(choose(wb->ProjMenu, wb->Exit1));
        } else {
            TMorvenland::subWindowOf(wb)->close();
        }
        // Runs the pending deletions, so that the guarded pointer and the list of windows show the
        // final state.
        flushDeletes();
        QVERIFY(!guard);
        // The global pointer has to be cleared too, since it decides whether a workbench is shown
        // again or created anew.
        QCOMPARE(Benutzero, nullptr);
        const QStringList after = captions(windowsInCreationOrder());
        QVERIFY2(!after.contains(QStringLiteral("Abb. K442")), qPrintable(after.join(QLatin1Char('|'))));
        QVERIFY(!after.contains(QStringLiteral("Ökonomie, Ausgangszustand")));
        QVERIFY(!after.contains(QStringLiteral("Szenario-Benutzeroberfläche")));
    }

    // The results info window belongs to the application: ending the
    // workbench while it shows leaves it open.
    void ending_infoWindowStays_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("beendbtn") << "beendbtn";
        QTest::newRow("Exit") << "Exit";
        QTest::newRow("close box") << "close";
    }

    void ending_infoWindowStays()
    {
        QFETCH(QString, how);
        TBenutzero *wb = m_env->openWorkbench();
        for (const char *s : {"marker3:F", "presets:ok", "execute"})
            step(wb, QString::fromLatin1(s));
        closePopups();
        // The calculation of F has opened the info window, which is held by a guarded pointer to
        // notice its deletion.
        QPointer<TErgInfo> info = ErgInfo;
        QVERIFY(info);
        // The info window is active and stays so. For this reason the endings below are triggered
        // on the objects directly and not by clicks, which would bring the workbench forward
        // first.
        QCOMPARE(Morvenland->activeChild(), TMorvenland::subWindowOf(info));
        QPointer<TBenutzero> guard(wb);
        if (how == QLatin1String("beendbtn"))
            wb->beendbtnClick();
        else if (how == QLatin1String("Exit"))
            wb->Exit1->trigger();
        else
            TMorvenland::subWindowOf(wb)->close();
        flushDeletes();
        QVERIFY(!guard);
        QVERIFY(info);
        QVERIFY(captions(windowsInCreationOrder()).contains(QStringLiteral("Info")));
    }

    void showOrCreate()
    {
        TBenutzero *first = m_env->openWorkbench();
        QVERIFY(first);
        step(first, QStringLiteral("marker3:P"));
        step(first, QStringLiteral("deactivate"));
        // With a workbench already open, the command must bring that one back: same object,
        // active, and with its active picture shown again.
        m_env->main->Szenarios1Click();
        QCOMPARE(Benutzero, first);
        QCOMPARE(Morvenland->activeChild(), TMorvenland::subWindowOf(first));
        QCOMPARE(pictureName(first), QStringLiteral("SzenGuiP.bmp"));
        int workbenches = 0;
        // Adds 1 for a window that holds this workbench, so a second frame around it would be
        // noticed.
        for (QMdiSubWindow *window : Morvenland->childWindows())
            workbenches += window->widget() == first;
        QCOMPARE(workbenches, 1);

        QPointer<TBenutzero> guard(first);
        TMorvenland::subWindowOf(first)->close();
        flushDeletes();
        QVERIFY(!guard);
        TBenutzero *second = m_env->openWorkbench();
        QVERIFY(second);
        // The second workbench starts from the beginning and takes over neither type nor marks
        // from the one closed before.
        QCOMPARE(second->scenarioType, '.');
        QCOMPARE(shownMarks(second), marks({"marker3"}));
    }
};

QTEST_MAIN(TestWorkbench)
#include "test_workbench.moc"
