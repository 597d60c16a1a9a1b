/*
 * Drives the scenario dialogs the way a user would, with simulated clicks and keys, and checks
 * what each leaves in its own widgets and in the workbench's fields. One environment serves the
 * whole run, while a reset and a newly opened workbench precede every test, so tests share no
 * scenario state. The tests build dialogs directly on the main window, or go through the
 * workbench's buttons and menus where the lifetime of a dialog matters. In the latter case the
 * answer to the modal dialog is registered before the click that opens it. Table-driven tests
 * encode user actions as short strings such as "radio3" or "select:1" and replay them in order.
 */
#include "WorkbenchFixture.h"

#include "TNeuDlg.h"
#include "Toeffdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace WorkbenchFixture;

// Qt Test calls the private slots by itself: a slot whose name ends in _data fills the table for
// the slot of the same name without that ending, which then runs once per row. init() runs before
// every row, not just before every function, so a row can't rely on what an earlier one left
// behind.
class TestScenarioDialogs : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase() and deleted in cleanupTestCase(); its main window is the
    // parent of most dialogs built here.
    Environment *m_env = nullptr;
    MessageRecorder *m_messages = nullptr;
    // Set anew by init() for each row and never deleted here. A test that closes the workbench
    // must not use this pointer again until it has been reassigned.
    TBenutzero *m_wb = nullptr;

    // Selecting everything first makes the typed text replace the old contents instead of being
    // added to them. The text arrives as single key events, so the field's own key handling takes
    // part, which setText() would bypass.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
    void initTestCase()
    {
        m_env = new Environment;
        m_messages = new MessageRecorder;
    }

    void cleanupTestCase()
    {
        // Torn down in the reverse order of creation.
        delete m_messages;
        delete m_env;
    }

    void init()
    {
        // Reset comes before opening, so the workbench is built on a clean environment and the
        // pointer kept for the test is the current one.
        m_env->reset();
        m_messages->clear();
        m_wb = m_env->openWorkbench();
        // A failure here makes Qt Test skip the test function, so the tests can use m_wb without
        // checking it.
        QVERIFY(m_wb);
    }

    // ------------------------------------------------------------ New

    void newDialog_data()
    {
        // The scenario type put into the workbench before the dialog opens, so that a row can tell
        // "left alone" from "overwritten". '.' is also what a newly opened workbench holds.
        QTest::addColumn<char>("before");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<char>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK untouched") << '.' << QStringList{"ok"} << 'P' << "P-Szenario" << true;
        QTest::newRow("Mulchsaat") << '.' << QStringList{"radio3", "ok"} << 'T' << "T-Szenario" << true;
        QTest::newRow("Biotopflächenentwicklung") << '.' << QStringList{"radio2", "ok"} << 'F' << "F-Szenario" << true;
        // Choosing another type replaces the name field at once: "Mein Szenario" is typed, then
        // radio2 turns it into "F-Szenario". The next row types after the choice, and there the
        // own name survives.
        QTest::newRow("own name overwritten by the choice")
            << '.' << QStringList{"type:Mein Szenario", "radio2", "ok"} << 'F' << "F-Szenario" << true;
        QTest::newRow("own name after the choice") << '.' << QStringList{"radio3", "type:Eigener Name", "ok"} << 'T'
                                                   << "Eigener Name" << true;
        QTest::newRow("back to Preise / Kosten") << 'T' << QStringList{"radio3", "radio1", "ok"} << 'P'
                                                 << "P-Szenario" << true;
        // RadioButton1 is already checked when the dialog opens, so clicking it changes no choice
        // and the typed "Name" must stay.
        QTest::newRow("checked button clicked again keeps the name")
            << '.' << QStringList{"type:Name", "radio1", "ok"} << 'P' << "Name" << true;
        // The name field follows the radio button immediately, but the type reaches the workbench
        // only with OK. Hence "T-Szenario" in the field while the type is still '.'.
        QTest::newRow("Abbrechen") << '.' << QStringList{"radio3", "cancel"} << '.' << "T-Szenario" << false;
        QTest::newRow("Abbrechen with a scenario") << 'F' << QStringList{"radio1", "cancel"} << 'F' << "P-Szenario"
                                                   << false;
        QTest::newRow("close box") << 'T' << QStringList{"radio2", "close"} << 'T' << "F-Szenario" << false;
    }

    // Replays the row's actions on a new dialog, then compares the workbench's type, the name
    // field and the dialog's result. The starting state is checked first, because the expected
    // names depend on RadioButton1 being preselected.
    void newDialog()
    {
        QFETCH(char, before);
        QFETCH(QStringList, actions);
        m_wb->scenarioType = before;
        TNeuDlg dialog(m_env->main);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Neu"));
        QVERIFY(dialog.RadioButton1->isChecked());
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("P-Szenario"));
        dialog.show();
        for (const QString &action : actions) {
            if (action.startsWith(QLatin1String("radio"))) {
                // The last character of the action selects the button: "radio3" finds the child
                // with the object name "RadioButton3".
                auto *radio = dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton") + action.right(1));
                // Clicks near the left edge, on the indicator. The default position is the
                // widget's centre, which can lie beyond a short label, where a radio button
                // doesn't react.
                QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            } else if (action.startsWith(QLatin1String("type:"))) {
                // Skips the five characters of "type:", so "type:Name" enters "Name".
                typeInto(dialog.Edit1, action.mid(5));
            } else if (action == QLatin1String("ok")) {
                QTest::mouseClick(dialog.OK, Qt::LeftButton);
            } else if (action == QLatin1String("cancel")) {
                QTest::mouseClick(dialog.Abbr, Qt::LeftButton);
            } else if (action == QLatin1String("close")) {
                dialog.close();
            }
        }
        QTEST(m_wb->scenarioType, "type");
        QTEST(dialog.Edit1->text(), "name");
        QFETCH(bool, accepted);
        // A QDialog's result is Rejected from the start, so for cancelled rows this alone would
        // prove little; the visibility check below shows that the dialog was really closed.
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // Exactly one button may be checked at the end, whatever was clicked: the three have to
        // exclude each other.
        int checked = 0;
        for (QRadioButton *radio : {dialog.RadioButton1, dialog.RadioButton2, dialog.RadioButton3})
            checked += radio->isChecked();
        QCOMPARE(checked, 1);
    }

    // ------------------------------------------------------------ Open

    void openDialog_data()
    {
        QTest::addColumn<char>("before");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<char>("type");
        QTest::addColumn<bool>("accepted");
        // OK with nothing selected counts as the first entry and gives 'P'. The next row shows
        // that this even replaces an existing 'T'.
        QTest::newRow("OK without choice") << '.' << QStringList{"ok"} << 'P' << true;
        QTest::newRow("OK without choice overwrites") << 'T' << QStringList{"ok"} << 'P' << true;
        QTest::newRow("Preise/Kosten") << '.' << QStringList{"select:0", "ok"} << 'P' << true;
        QTest::newRow("Biotopflächenentwicklung") << '.' << QStringList{"select:1", "ok"} << 'F' << true;
        QTest::newRow("Anbautechnik") << '.' << QStringList{"select:2", "ok"} << 'T' << true;
        // No "ok" follows here: the double click itself has to choose the entry and confirm the
        // dialog.
        QTest::newRow("double click Anbautechnik") << '.' << QStringList{"dblclick:2"} << 'T' << true;
        QTest::newRow("double click Biotopflächenentwicklung") << 'T' << QStringList{"dblclick:1"} << 'F' << true;
        QTest::newRow("Abbrechen") << '.' << QStringList{"select:2", "cancel"} << '.' << false;
        QTest::newRow("Abbrechen with a scenario") << 'F' << QStringList{"select:2", "cancel"} << 'F' << false;
        QTest::newRow("close box") << 'P' << QStringList{"select:1", "close"} << 'P' << false;
    }

    // Same scheme as newDialog(), with list rows in place of radio buttons. The order of the
    // entries is checked first, since the actions address them by row number.
    void openDialog()
    {
        QFETCH(char, before);
        QFETCH(QStringList, actions);
        m_wb->scenarioType = before;
        Toeffdlg dialog(m_env->main);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Öffnen"));
        QCOMPARE(dialog.ListBox1->count(), 3);
        QCOMPARE(dialog.ListBox1->item(0)->text(), QStringLiteral("Preise/Kosten"));
        QCOMPARE(dialog.ListBox1->item(1)->text(), QStringLiteral("Biotopflächenentwicklung"));
        QCOMPARE(dialog.ListBox1->item(2)->text(), QStringLiteral("Anbautechnik"));
        // Nothing is preselected, which the rows without a choice depend on.
        QVERIFY(dialog.ListBox1->selectedItems().isEmpty());
        dialog.show();
        for (const QString &action : actions) {
            const QString verb = action.section(QLatin1Char(':'), 0, 0);
            // "select:2" splits into the verb "select" and row 2. An action without a colon has an
            // empty second part, which converts to 0; the position worked out from it is then not
            // used.
            const int row = action.section(QLatin1Char(':'), 1).toInt();
            // The rectangle is in viewport coordinates, so the clicks below go to the viewport and
            // not to the list widget itself.
            const QPoint at = dialog.ListBox1->visualItemRect(dialog.ListBox1->item(row)).center();
            if (verb == QLatin1String("select")) {
                QTest::mouseClick(dialog.ListBox1->viewport(), Qt::LeftButton, {}, at);
            } else if (verb == QLatin1String("dblclick")) {
                // A plain click comes first, as in a real double click, so the row is already
                // selected when the double click arrives.
                QTest::mouseClick(dialog.ListBox1->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(dialog.ListBox1->viewport(), Qt::LeftButton, {}, at);
            } else if (verb == QLatin1String("ok")) {
                QTest::mouseClick(dialog.OK, Qt::LeftButton);
            } else if (verb == QLatin1String("cancel")) {
                QTest::mouseClick(dialog.Abbr, Qt::LeftButton);
            } else if (verb == QLatin1String("close")) {
                dialog.close();
            }
        }
        QTEST(m_wb->scenarioType, "type");
        QFETCH(bool, accepted);
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    // Return must not confirm New or Open. Qt turns autoDefault on for push buttons inside a
    // dialog, so it has to be switched off for every button, or the dialog could still pick one of
    // them as its default.
    void noDefaultButton()
    {
        TNeuDlg neu(m_env->main);
        Toeffdlg open(m_env->main);
        for (QDialog *dialog : {static_cast<QDialog *>(&neu), static_cast<QDialog *>(&open)}) {
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                QVERIFY(!button->isDefault());
                QVERIFY(!button->autoDefault());
            }
        }
        neu.show();
        neu.Edit1->setFocus();
        // A line edit passes Return on to its dialog, which would click a default button if there
        // were one. Staying visible shows that none was found.
        QTest::keyClick(neu.Edit1, Qt::Key_Return);
        QVERIFY(neu.isVisible());
        open.show();
        open.ListBox1->setFocus();
        QTest::keyClick(open.ListBox1, Qt::Key_Return);
        QVERIFY(open.isVisible());
    }

    // The preset and local-area dialogs confirm with Enter, wherever the
    // focus stands: OK is their default button.
    void presetDialogs_enterConfirms_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char *name : {"pDlg", "fDlg", "tDlg", "AuswDlg"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void presetDialogs_enterConfirms()
    {
        QFETCH(QString, dialog);
        // The form also has the main window as its parent. Deleting it here first is fine, because
        // a QObject removes itself from its parent's children when destroyed.
        std::unique_ptr<QDialog> form;
        if (dialog == QLatin1String("pDlg"))
            form = std::make_unique<TpDlg>(m_env->main);
        else if (dialog == QLatin1String("fDlg"))
            form = std::make_unique<TfDlg>(m_env->main);
        else if (dialog == QLatin1String("tDlg"))
            form = std::make_unique<TtDlg>(m_env->main);
        else
            form = std::make_unique<TAuswDlg>(m_env->main);
        auto *ok = form->findChild<QPushButton *>(QStringLiteral("OK"));
        QVERIFY(ok);
        QVERIFY(ok->isDefault());
        form->show();
        // Focus is settled only once the window is up, and the key below is sent to whatever holds
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The area dialog wants a share first: a click into its field.
        if (auto *area = qobject_cast<TfDlg *>(form.get()))
            QTest::mouseClick(area->MaskEdit1, Qt::LeftButton);
        // No widget has the focus if the window was never activated, as can happen on some
        // platforms. The key then goes to the dialog itself, which handles Return in the same way.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(focus, Qt::Key_Return);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(!form->isVisible());
    }

    // The workbench makes a new dialog for every New and Open, so each
    // starts as designed; the reference names it while it shows. Once used,
    // the dialog is freed and the reference names what it named before.
    void freshInstanceEachTime()
    {
        // Counts the New and Open dialogs below the main window, start-up instances included.
        // Equal counts before and after mean that none piled up there.
        const auto scenarioDialogs = [this]() {
            return m_env->main->findChildren<TNeuDlg *>().size() + m_env->main->findChildren<Toeffdlg *>().size();
        };
        const auto dialogsBefore = scenarioDialogs();
        // The dialog the global names before any showing; it has to be named again once the
        // temporary ones are gone.
        TNeuDlg *const startUp = NeuDlg;
        // QPointer becomes null when its object is destroyed, which is how the test sees that a
        // dialog was freed. The plain pointers in the next list are only compared, never followed.
        QList<QPointer<TNeuDlg>> seen;
        QList<TNeuDlg *> named;
        QList<bool> earlierGone;
        QStringList states;
        for (int i = 0; i < 2; ++i) {
            // Registered before the click below, since the lambda has to run while the dialog is
            // showing. It records the state first and changes it afterwards.
            answerNextModal([&seen, &states, &named, &earlierGone](QWidget *modal) {
                auto *dialog = qobject_cast<TNeuDlg *>(modal);
                // A fresh dialog: the one shown before is gone by now (its
                // memory may well hold the new one, so addresses tell nothing).
                earlierGone << (seen.isEmpty() || seen.last().isNull());
                seen << dialog;
                named << NeuDlg;
                // Joins the name and the checked flag into one string: an untouched dialog gives
                // "P-Szenario1".
                states << dialog->Edit1->text() + QString::number(dialog->RadioButton1->isChecked());
                // Leaves the dialog altered on purpose. Were it used again, the second round would
                // record "T-Szenario0".
                dialog->RadioButton3->click();
                dialog->OK->click();
            });
            // The two rounds take different ways to the same dialog: first the marker, then the
            // project menu. Both have to make a new instance.
            if (i == 0) {
                click(m_wb->marker3);
            } else {
                click(m_wb->ProjBtn);
                QVERIFY(choose(m_wb->ProjMenu, m_wb->Neu1));
            }
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(named.size(), 2);
        // The first entry is true merely because nothing had been shown yet; the second proves
        // that the first dialog was destroyed before the next appeared.
        QCOMPARE(earlierGone, (QList<bool>{true, true}));
        QVERIFY(named.at(0) != startUp && named.at(1) != startUp);
        QVERIFY(!seen.at(0) && !seen.at(1));
        QCOMPARE(NeuDlg, startUp);
        QCOMPARE(states, (QStringList{"P-Szenario1", "P-Szenario1"}));

        Toeffdlg *const openStartUp = oeffdlg;
        QList<QPointer<Toeffdlg>> opened;
        QList<int> selected;
        for (int i = 0; i < 2; ++i) {
            answerNextModal([&selected, &opened](QWidget *modal) {
                auto *dialog = qobject_cast<Toeffdlg *>(modal);
                opened << dialog;
                selected << dialog->ListBox1->selectedItems().size();
                // Selects a row in each round, so a dialog used twice would report 1 instead of 0
                // the second time.
                dialog->ListBox1->item(1)->setSelected(true);
                dialog->OK->click();
            });
            click(m_wb->oeffBtn);
        }
        QCOMPARE(selected, (QList<int>{0, 0}));
        // Both New rounds ended with RadioButton3, which stands for 'T', so 'F' can only come from
        // row 1 of the Open dialog.
        QCOMPARE(m_wb->scenarioType, 'F');
        QCOMPARE(opened.size(), 2);
        QVERIFY(!opened.at(0) && !opened.at(1));
        QCOMPARE(oeffdlg, openStartUp);
        // Nothing of them is left with the main window.
        QCOMPARE(scenarioDialogs(), dialogsBefore);
    }

    void layouts_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::newRow("NeuDlg") << "NeuDlg" << "Neu" << QSize(172, 218);
        QTest::newRow("oeffdlg") << "oeffdlg" << "Öffnen" << QSize(169, 240);
        QTest::newRow("fDlg") << "fDlg" << "Vorgaben - Szenario Biotopflächenentwicklung" << QSize(420, 199);
        QTest::newRow("tDlg") << "tDlg" << "Vorgaben Szenario - Mulchsaat" << QSize(331, 117);
        QTest::newRow("AuswDlg") << "AuswDlg" << "Auswahl Nahbereich" << QSize(263, 182);
        QTest::newRow("pDlg") << "pDlg" << "Vorgaben Szenario Preise/Kosten" << QSize(393, 349);
    }

    // The New and Open dialogs are built here without a parent; the others are looked up by object
    // name among the children of the main window.
    void layouts()
    {
        QFETCH(QString, dialog);
        // Owns only a dialog built here. For the looked-up ones it stays empty, so those are not
        // deleted with it.
        std::unique_ptr<QDialog> made;
        if (dialog == QLatin1String("NeuDlg"))
            made.reset(new TNeuDlg);
        else if (dialog == QLatin1String("oeffdlg"))
            made.reset(new Toeffdlg);
        QDialog *shown = made ? made.get() : m_env->main->findChild<QDialog *>(dialog);
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), dialog);
        QTEST(shown->windowTitle(), "caption");
        QTEST(shown->size(), "size");
        // The price dialog alone has a checked position and may be resized. For the others, equal
        // minimum and maximum sizes mean a fixed window.
        if (dialog == QLatin1String("pDlg")) {
            QCOMPARE(shown->pos(), QPoint(287, 153));
            QVERIFY(shown->maximumSize() != shown->minimumSize());
        } else {
            QCOMPARE(shown->minimumSize(), shown->maximumSize());
        }
    }

    // ------------------------------------------------------------ forced fields

    void forcedValues_data()
    {
        // One letter picks the dialog class: "p", "f", and otherwise TtDlg.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("forced");
        QTest::addColumn<QString>("typed");
        QTest::newRow("pDlg price") << "p" << "Edit1" << "4" << "5";
        QTest::newRow("pDlg price, text") << "p" << "Edit1" << "4" << "abc";
        QTest::newRow("fDlg share") << "f" << "MaskEdit1" << "0.5" << "7";
        // Reasonable numbers are replaced just like odd ones: typing 0.25 still leaves 0.5.
        QTest::newRow("fDlg share, 0.25") << "f" << "MaskEdit1" << "0.5" << "0.25";
        QTest::newRow("tDlg soil loss") << "t" << "MaskEdit1" << "7.5" << "3";
        QTest::newRow("tDlg soil loss, 12") << "t" << "MaskEdit1" << "7.5" << "12";
    }

    // Typing shows nothing but the forced value; the marker stays until the
    // first click into the field and is gone on later showings.
    void forcedValues()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(QString, forced);
        QFETCH(QString, typed);
        std::unique_ptr<QDialog> made;
        if (dialog == QLatin1String("p"))
            made.reset(new TpDlg(m_env->main));
        else if (dialog == QLatin1String("f"))
            made.reset(new TfDlg(m_env->main));
        else
            made.reset(new TtDlg(m_env->main));
        // Shown before the checks, since isVisible() on a child is false as long as its window is
        // hidden.
        made->show();
        auto *edit = made->findChild<ClickEdit *>(field);
        auto *marker = made->findChild<ImageControl *>(QStringLiteral("marker2"));
        QVERIFY(edit && marker);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(marker->isVisible());
        // The marker circles the field and lies beneath it.
        QVERIFY(marker->geometry().contains(edit->geometry()));
        QCOMPARE(marker->parentWidget(), edit->parentWidget());
        // Siblings are stacked in the order of the children list, later ones on top, so a smaller
        // index puts the marker beneath the field. The parents must be equal for this comparison
        // to mean anything.
        QVERIFY(marker->parentWidget()->children().indexOf(marker) < marker->parentWidget()->children().indexOf(edit));

        // Focus is set in code and not by a click, because a click would already remove the
        // marker.
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), forced);
        QVERIFY(marker->isVisible());
        // Deleting is forced as well: neither Backspace nor Delete with everything selected may
        // shorten or empty the field.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), forced);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), forced);

        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(edit->text(), forced);
        QVERIFY(!marker->isVisible());
        // Showing the same instance again must not bring the marker back.
        made->hide();
        made->show();
        QVERIFY(!marker->isVisible());
        QCOMPARE(edit->text(), forced);
    }

    // Here the click comes without any typing before it, so the click alone has to fill in the
    // value and hide the marker.
    void clickIntoEmptyFieldSetsValue()
    {
        TtDlg dialog(m_env->main);
        dialog.show();
        QTest::mouseClick(dialog.MaskEdit1, Qt::LeftButton);
        QCOMPARE(dialog.MaskEdit1->text(), QStringLiteral("7.5"));
        QVERIFY(!dialog.marker2->isVisible());
    }

    // ------------------------------------------------------------ pDlg

    void priceDialog_fieldsAndOk()
    {
        TpDlg dialog(m_env->main);
        // Object name and initial text of each field that may be edited. Edit1 isn't listed, as
        // its value is forced.
        const QList<QPair<const char *, const char *>> free = {
            {"MaskEdit2", "260"},   {"MaskEdit3", "140"},   {"MaskEdit4", "544"},   {"MaskEdit5", "738"},
            {"MaskEdit6", "1064"},  {"MaskEdit7", "28.58"}, {"MaskEdit8", "24.09"}, {"MaskEdit9", "21.90"},
            {"MaskEdit10", "33.67"}, {"MaskEdit11", "27.65"}, {"MaskEdit12", "19.44"}};
        for (const auto &field : free) {
            auto *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(field.first));
            QVERIFY2(edit, field.first);
            QCOMPARE(edit->text(), QString::fromLatin1(field.second));
            QCOMPARE(edit->size(), QSize(42, 24));
        }
        QCOMPARE(dialog.MaskEdit7->parentWidget()->objectName(), QStringLiteral("GroupBox3"));
        QCOMPARE(dialog.MaskEdit2->parentWidget()->objectName(), QStringLiteral("GroupBox2"));
        // Position within the dialog, not within the group box: mapTo() adds the offsets of the
        // parents in between.
        QCOMPARE(dialog.MaskEdit2->mapTo(&dialog, QPoint()).y(), 146);
        QCOMPARE(dialog.MaskEdit10->mapTo(&dialog, QPoint()).x(), 302);
        QCOMPARE(dialog.Edit1->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
        // Unlike the mapped positions above, this rectangle is relative to GroupBox1.
        QCOMPARE(dialog.Edit1->geometry(), QRect(105, 34, 49, 24));
        QCOMPARE(qobject_cast<QGroupBox *>(dialog.Edit1->parentWidget())->title(), QStringLiteral("Kosten"));

        // Free fields may be edited; nothing reads them.
        dialog.show();
        typeInto(dialog.MaskEdit7, QStringLiteral("30.00"));
        QCOMPARE(dialog.MaskEdit7->text(), QStringLiteral("30.00"));

        // OK with the price still empty writes 0.
        m_wb->nFertiliserPrice = 99;
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_wb->nFertiliserPrice, 0.0);

        dialog.show();
        // The click puts "4" into the field, and OK then writes 4.0. The free field keeps "30.00"
        // across both showings.
        QTest::mouseClick(dialog.Edit1, Qt::LeftButton);
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QCOMPARE(m_wb->nFertiliserPrice, 4.0);
        QCOMPARE(dialog.MaskEdit7->text(), QStringLiteral("30.00"));

        dialog.show();
        // The field still holds "4" at this point, so a price of 1 after Abbrechen shows that
        // nothing was written.
        m_wb->nFertiliserPrice = 1;
        QTest::mouseClick(dialog.Abbr, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_wb->nFertiliserPrice, 1.0);
    }

    // ------------------------------------------------------------ fDlg

    void areaDialog_okOnlyWithShare()
    {
        TfDlg dialog(m_env->main);
        QCOMPARE(dialog.Button1->text(), QStringLiteral("Karte"));
        for (QCheckBox *box : {dialog.CheckBox1, dialog.CheckBox2, dialog.CheckBox3})
            QVERIFY(box->isChecked());
        QCOMPARE(dialog.CheckBox1->text(), QStringLiteral("SO"));
        QCOMPARE(dialog.CheckBox2->text(), QStringLiteral("S"));
        QCOMPARE(dialog.CheckBox3->text(), QStringLiteral("SW"));
        dialog.show();

        // Without a share, OK does nothing: the dialog stays open, and no message explains why.
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(m_messages->texts().isEmpty());

        // The exposition check boxes change nothing.
        for (QCheckBox *box : {dialog.CheckBox1, dialog.CheckBox2, dialog.CheckBox3})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        // Shows that the clicks really reached the boxes; otherwise the unchanged share and marker
        // below would prove nothing.
        QVERIFY(!dialog.CheckBox2->isChecked());
        QVERIFY(dialog.MaskEdit1->text().isEmpty());
        QVERIFY(dialog.marker2->isVisible());
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QVERIFY(dialog.isVisible());

        // The click fills the share, which is all that OK was waiting for.
        QTest::mouseClick(dialog.MaskEdit1, Qt::LeftButton);
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        dialog.show();
        QTest::mouseClick(dialog.Abbr, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // "Karte" opens the site figure owned by the dialog; OK puts it away
    // and brings the workbench forward.
    void areaDialog_mapAndOk()
    {
        // On the heap, because the test deletes the dialog itself to see what goes with it. If a
        // check fails earlier, the main window still owns it.
        auto *dialog = new TfDlg(m_env->main);
        dialog->show();
        const QList<QMdiSubWindow *> before = windowsInCreationOrder();
        // Two clicks open two figures with the same caption; an open one is not brought up again
        // instead.
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        QCOMPARE(openedSince(before), (QStringList{figureCaption("532"), figureCaption("532")}));
        QList<QMdiSubWindow *> maps;
        for (QMdiSubWindow *window : windowsInCreationOrder()) {
            if (!before.contains(window))
                maps << window;
        }
        // The workbench must not be active yet, or the check after OK would pass without OK having
        // done anything.
        QVERIFY(Morvenland->activeChild() != TMorvenland::subWindowOf(m_wb));

        QTest::mouseClick(dialog->MaskEdit1, Qt::LeftButton);
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        for (QMdiSubWindow *map : maps)
            QVERIFY(map->isMinimized());
        QCOMPARE(Morvenland->activeChild(), TMorvenland::subWindowOf(m_wb));
        QVERIFY(!TMorvenland::subWindowOf(m_wb)->isMinimized());

        // The maps belong to the dialog.
        QPointer<QMdiSubWindow> first = maps.first();
        delete dialog;
        // The window may be removed by a deferred delete, so pending ones are carried out before
        // the pointer is checked.
        flushDeletes();
        QVERIFY(!first);
    }

    void areaDialog_okWithoutWorkbench()
    {
        TfDlg dialog(m_env->main);
        // Closes the workbench while the dialog lives on; OK then has none to bring forward and
        // must still accept. m_wb is not used after this.
        TMorvenland::subWindowOf(m_wb)->close();
        flushDeletes();
        dialog.show();
        QTest::mouseClick(dialog.MaskEdit1, Qt::LeftButton);
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // ------------------------------------------------------------ tDlg

    void soilLossDialog_okWhileEmpty()
    {
        // Unlike the area dialog, this one accepts an empty field, and OK doesn't fill it in
        // either.
        TtDlg dialog(m_env->main);
        dialog.show();
        QVERIFY(dialog.MaskEdit1->text().isEmpty());
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.MaskEdit1->text().isEmpty());
    }

    // ------------------------------------------------------------ AuswDlg

    void localArea_comboAlwaysMorvenried()
    {
        TAuswDlg dialog(m_env->main);
        QCOMPARE(dialog.Morvenried->count(), 29);
        QCOMPARE(dialog.Morvenried->itemText(13), QStringLiteral("Morvenried"));
        QCOMPARE(dialog.Morvenried->currentIndex(), 13);
        QCOMPARE(dialog.Morvenried->currentText(), QStringLiteral("Morvenried"));
        QStringList names;
        for (int i = 0; i < dialog.Morvenried->count(); ++i)
            names << dialog.Morvenried->itemText(i);
        // A set drops duplicates, so 29 distinct names means that each entry occurs once.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 29);
        QVERIFY(dialog.RadioButton2->isChecked());
        QCOMPARE(dialog.Morvenried->geometry(), QRect(96, 48, 138, 24));
        dialog.show();

        // Picking another entry, by keyboard or from the list.
        dialog.Morvenried->setFocus();
        // Down would normally move from 13 to 14, but the choice has to return to 13. Setting the
        // index in code, as below, is undone in the same way.
        QTest::keyClick(dialog.Morvenried, Qt::Key_Down);
        QCOMPARE(dialog.Morvenried->currentIndex(), 13);
        QCOMPARE(dialog.Morvenried->currentText(), QStringLiteral("Morvenried"));
        dialog.Morvenried->setCurrentIndex(2);
        QCOMPARE(dialog.Morvenried->currentIndex(), 13);
        QCOMPARE(dialog.Morvenried->currentText(), QStringLiteral("Morvenried"));
        // Typing a name.
        QTest::keyClicks(dialog.Morvenried->lineEdit(), QStringLiteral("Ahrnfeld"));
        QCOMPARE(dialog.Morvenried->currentText(), QStringLiteral("Morvenried"));
        // Return in an editable combo box normally adds unknown text as a new entry; the count of
        // 29 shows that this doesn't happen.
        QTest::keyClick(dialog.Morvenried->lineEdit(), Qt::Key_Return);
        QCOMPARE(dialog.Morvenried->count(), 29);
        QCOMPARE(dialog.Morvenried->currentIndex(), 13);
    }

    void localArea_ok_data()
    {
        QTest::addColumn<bool>("auswahl");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("localAreaOnly");
        QTest::newRow("OK with Auswahl") << true << false << true;
        QTest::newRow("OK with Alle") << false << false << false;
        // Expects false although Auswahl is chosen: the flag is written by OK, not by the radio
        // button.
        QTest::newRow("Abbrechen with Auswahl") << true << true << false;
    }

    void localArea_ok()
    {
        QFETCH(bool, auswahl);
        QFETCH(bool, cancel);
        TAuswDlg dialog(m_env->main);
        dialog.show();
        // Starts from false, so a true found later can only come from the dialog.
        m_wb->localAreaOnly = false;
        QRadioButton *radio = auswahl ? dialog.RadioButton1 : dialog.RadioButton2;
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        QTest::mouseClick(cancel ? dialog.Abbr : dialog.OK, Qt::LeftButton);
        QCOMPARE(dialog.result(), cancel ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QTEST(m_wb->localAreaOnly, "localAreaOnly");
        // Limiting the area must leave the scenario type as the fresh workbench had it.
        QCOMPARE(m_wb->scenarioType, '.');
    }

    // The dialogs made at start-up keep their state across showings and
    // across workbenches.
    void presetsPersistAcrossWorkbenches()
    {
        // Round 0 changes the area dialog; round 1 repeats the steps on a new workbench and
        // expects to find those changes.
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                TMorvenland::subWindowOf(m_wb)->close();
                flushDeletes();
                m_wb = m_env->openWorkbench();
            }
            // The type is chosen first, since it decides which preset dialog the menu opens:
            // RadioButton2 gives 'F' and so the area dialog.
            answerNextModal([](QWidget *modal) {
                auto *dialog = qobject_cast<TNeuDlg *>(modal);
                dialog->RadioButton2->click();
                dialog->OK->click();
            });
            click(m_wb->marker3);
            bool markerShown = true;
            QString share;
            answerNextModal([&markerShown, &share, round](QWidget *modal) {
                auto *dialog = qobject_cast<TfDlg *>(modal);
                // Both values are read before the lambda touches the dialog, so they show what the
                // previous round left.
                markerShown = dialog->marker2->isVisible();
                share = dialog->MaskEdit1->text();
                // Round 1 doesn't click the field. OK is still accepted there, because the 0.5
                // from round 0 is in place and this dialog closes only with a share.
                if (round == 0) {
                    dialog->CheckBox3->setChecked(false);
                    QTest::mouseClick(dialog->MaskEdit1, Qt::LeftButton);
                }
                dialog->OK->click();
            });
            click(m_wb->VorgaBtn);
            QVERIFY(choose(m_wb->VorgaMenu, m_wb->v3));
            QVERIFY(m_wb->presetsSet);
            QCOMPARE(markerShown, round == 0);
            QCOMPARE(share, round == 0 ? QString() : QStringLiteral("0.5"));
        }
        // The check box was cleared in round 0 only, so the instance named by the global has kept
        // it through the change of workbench.
        QVERIFY(!fDlg->CheckBox3->isChecked());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestScenarioDialogs)
#include "test_scenario_dialogs.moc"
