// The real main window: its design, its menus, the cascade origin and the
// handlers of "Ausgabe", "Info" and the background click.

#include "ApplicationSetup.h"
#include "HelpWindow.h"
#include "ShellFixture.h"
#include "TGUI_open.h"
#include "TInfo.h"
#include "TMap.h"
#include "TMorvenland.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <qpa/qplatformwindow.h>

using namespace shellfixture;

namespace {

// The title that a desktop platform (X11, Wayland, Windows) hands to the
// window system for a window: the platform plugins build it with this
// function from the window's own title.
class PlatformTitle : public QPlatformWindow
{
public:
    // Deriving from QPlatformWindow is just a way to reach its protected static
    // formatWindowTitle(); no object is made. That function appends the application's display name
    // after the separator unless the title already ends with it.
    static QString of(const QWidget *widget)
    {
        // A widget has no window handle until its native window exists. The marker text then
        // returned makes a title comparison fail with a readable message instead of a null access.
        const QWindow *window = widget->windowHandle();
        return window ? formatWindowTitle(window->title(), QStringLiteral(" \u2014 ")) : QStringLiteral("<no window>");
    }
};

} // namespace

// Every test builds its own main window on top of a fresh Session. Windows that are to be deleted
// by closing are made with new and WA_DeleteOnClose; the others live on the stack and must not get
// that attribute.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Session> m_session;

    // Wraps a plain titled widget as a child window and shows it. The caller gets the sub-window,
    // not the form, since activation and minimising belong to the sub-window.
    QMdiSubWindow *addNamedChild(TMorvenland &window, const QString &title)
    {
        auto *form = new QWidget;
        form->setWindowTitle(title);
        QMdiSubWindow *sub = window.addChild(form);
        sub->show();
        return sub;
    }

private slots:
    void init()
    {
        // Runs before each test and each data row. The session has to exist before a main window
        // is made, as it writes the stored files and points DataPaths and WorkingDir at its
        // temporary directories.
        m_session = std::make_unique<Session>();
    }
    // Ends the session after the test function has returned, so main windows on its stack are gone
    // before the directories are removed and the paths are set back.
    void cleanup() { m_session.reset(); }

    void design_titleColourFontAndReference()
    {
        // Allocated with new because WA_DeleteOnClose makes close() delete the window.
        auto *window = new TMorvenland;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QCOMPARE(Morvenland, window);
        QCOMPARE(window->objectName(), QStringLiteral("Morvenland"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Vantora"));
        QCOMPARE(window->mdiArea()->background().color(), QColor(128, 128, 0));
        QCOMPARE(window->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(window->font().pixelSize(), 16);
        // The design font does not leak into the child windows.
        QCOMPARE(window->mdiArea()->font(), QApplication::font());
        // The shared values start empty.
        QCOMPARE(window->mapCount, quint16(0));
        // Each flag is checked, so one overlay marked as saved at the start is enough to fail.
        for (bool saved : window->savedOverlays)
            QVERIFY(!saved);

        window->showMaximized();
        QVERIFY(window->isMaximized());
        QVERIFY(window->close());
        // Deletion on close is deferred to the event loop, so the global pointer is polled until
        // it has become null.
        QTRY_VERIFY(Morvenland == nullptr);
    }

    void design_hiddenMapSuppliesTheFirstSharedExtent()
    {
        TMorvenland window;
        QVERIFY(window.Map1);
        // The member and the object found by name must be the same, so lookups by name and by
        // member cannot drift apart.
        QCOMPARE(window.findChild<TMap *>(QStringLiteral("Map1")), window.Map1);
        QCOMPARE(window.Map1->size(), QSize(23, 21));
        QVERIFY(window.Map1->isHidden());
        QCOMPARE(window.Map1->Layers()->Count(), 0);
        // The extent of the layerless Map1 is not fixed to numbers here; the rule is that the
        // shared extent starts out equal to whatever that map reports.
        QCOMPARE(window.sharedExtent, window.Map1->Extent());
    }

    void cascadeOrigin_comesFromTheDesignedSizeNotTheMaximisedOne()
    {
        TMorvenland window;
        // The expected origin is reckoned from the screen the window is on. On a screen 1920 wide
        // the left edge is 960 - 202 = 758.
        const QSize screen = window.screen()->geometry().size();
        // 405 pixels wide as designed: half of it is 202.
        QCOMPARE(window.nextMapLeft, screen.width() / 2 - 202);
        // 245 pixels of client area below a menu bar, plus nothing else
        // before the window is shown.
        const int halfHeight = screen.height() / 2 - window.nextMapTop;
        // The menu bar's height depends on font and style, so up to 60 pixels are allowed for it:
        // half the height must lie between 122 and 152. On a screen 1080 high the top is then
        // between 388 and 418.
        QVERIFY2(halfHeight >= 245 / 2 && halfHeight <= (245 + 60) / 2, qPrintable(QString::number(halfHeight)));

        // Maximising changes the window's size but must leave the origin alone, or the cascade
        // would shift with the window state.
        window.showMaximized();
        QCOMPARE(window.nextMapLeft, screen.width() / 2 - 202);
    }

    void menus_everyCaptionAsDesigned()
    {
        TMorvenland window;
        // Menu name, item name, caption ("-" separator), checkable, checked.
        const QStringList expected = {
            "Ausgabe1||Ausgabe",
            "Ausgabe1|Druckereinrichten1|Drucker einrichten...",
            "Ausgabe1|Drucken1|Drucken...",
            "Ausgabe1|KarteExportieren1|Karte exportieren...",
            "Ausgabe1|KartenblattDrucken1|Kartenblatt drucken...",
            "Ausgabe1|b|-",
            "Ausgabe1|Beenden|Beenden",
            "Gehezu1||Auswahl",
            "Gehezu1|Szenarios1|Szenario-Benutzeroberfläche",
            "Gehezu1|Struktogramm1|Modell-Strukturdiagramm",
            "Gehezu1|Buchinhalt1|Buchinhalt mit Abbildungsverweis",
            "Karten||Karten",
            "Karten|K_anordnen|Anordnen",
            "Karten|N1|-",
            "Karten|sync|Ausschnitt synchron [ ]",
            "Karten|oView|Übersicht anzeigen [x]",
            "Fenster||Fenster",
            "Fenster|F_anordnen|Anordnen",
            "Fenster|F_nebeneinander|Karten nebeneinander",
            "Hilfe1||Hilfe",
            "Hilfe1|HilfeThemen1|Hilfe-Themen",
            "Hilfe1|AktivesFenster1|Aktives Fenster",
            "Hilfe1|Menleiste1|Menüleiste",
            "Hilfe1|N2|-",
            "Hilfe1|info1|Info",
        };
        // The menus are flattened in display order into the same "menu|item|caption" lines as the
        // expected list.
        QStringList seen;
        for (QAction *menuAction : window.menuBar()->actions()) {
            QMenu *menu = menuAction->menu();
            QVERIFY(menu);
            seen << menu->objectName() + QStringLiteral("||") + menu->title();
            for (QAction *item : menu->actions()) {
                QString caption = item->isSeparator() ? QStringLiteral("-") : item->text();
                // Checkable items carry their starting state in the line: "[ ]" for sync and "[x]"
                // for oView, so a changed default fails here as well.
                if (item->isCheckable())
                    caption += item->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
                seen << menu->objectName() + QLatin1Char('|') + item->objectName() + QLatin1Char('|') + caption;
            }
        }
        // Comparing whole lists also catches an additional, missing or moved item, which checks on
        // single captions would miss.
        QCOMPARE(seen, expected);
        // Each item is also a member of the window.
        QCOMPARE(window.Drucken1->text(), QStringLiteral("Drucken..."));
        QCOMPARE(window.info1->text(), QStringLiteral("Info"));
        QCOMPARE(window.Fenster->title(), QStringLiteral("Fenster"));
    }

    // Alt+letter opens a menu and a letter chooses an item, while every
    // caption stays as designed (no ampersand): the first free letter of
    // the caption, a later word's first letter when that one is taken.
    void menus_reachableByLetters_data()
    {
        // A row with an empty item tests just the opening of the menu.
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("itemKey");
        QTest::addColumn<QString>("item");
        // "Drucken..." answers to R because D belongs to "Drucker einrichten..." above it and the
        // caption has no second word.
        QTest::newRow("Ausgabe, Drucken") << "A" << "Ausgabe1" << "R" << "Drucken1";
        // "Auswahl" gets U because "Ausgabe" already has A in the menu bar.
        QTest::newRow("Auswahl") << "U" << "Gehezu1" << "" << "";
        // "Ausschnitt synchron" loses A to "Anordnen" and takes the first letter of its second
        // word, S.
        QTest::newRow("Karten, Ausschnitt synchron") << "K" << "Karten" << "S" << "sync";
        QTest::newRow("Karten, Übersicht anzeigen") << "K" << "Karten" << "Ü" << "oView";
        QTest::newRow("Fenster") << "F" << "Fenster" << "A" << "F_anordnen";
        QTest::newRow("Hilfe") << "H" << "Hilfe1" << "" << "";
    }
    void menus_reachableByLetters()
    {
        QFETCH(QString, menuKey);
        QFETCH(QString, menu);
        QFETCH(QString, itemKey);
        QFETCH(QString, item);
        TMorvenland window;
        window.show();
        // The key press needs an exposed and active window; without that the menu might not open,
        // for reasons that have nothing to do with the letters.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        auto *expected = window.menuBar()->findChild<QMenu *>(menu);
        QVERIFY(expected);
        // Screen readers get the caption as designed and the key beside it.
        QVERIFY(!expected->title().contains(QLatin1Char('&')));
        // The key is looked for on the menu's action, as the title must not reveal it through an
        // ampersand.
        QCOMPARE(expected->menuAction()->shortcut(), QKeySequence(QStringLiteral("Alt+") + menuKey));

        // Parsing "Alt+" with the letter yields the key code for the click; the Alt modifier is
        // passed separately.
        QTest::keyClick(&window, QKeySequence(QStringLiteral("Alt+") + menuKey)[0].key(), Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(expected));
        if (item.isEmpty()) {
            // Closes the popup before returning, so that no open menu reaches into the next row.
            QTest::keyClick(expected, Qt::Key_Escape);
            return;
        }
        auto *action = window.findChild<QAction *>(item);
        QVERIFY(action);
        QSignalSpy triggered(action, &QAction::triggered);
        // The letter goes to the open popup, not to the main window. One trigger is expected, so a
        // letter shared by two items, which would merely move the highlight, fails.
        QTest::keyClicks(expected, itemKey);
        QCOMPARE(triggered.count(), 1);
        QTRY_VERIFY(!expected->isVisible());
    }

    // Opened with Alt+letter, a menu shows its first item highlighted, and
    // Enter chooses it.
    void menus_openedByKeyHighlightTheFirstItem_data()
    {
        // The third column names the topmost item of each menu, which has to be highlighted as
        // soon as the menu is open.
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("first");
        QTest::newRow("Ausgabe") << "A" << "Ausgabe1" << "Druckereinrichten1";
        QTest::newRow("Karten") << "K" << "Karten" << "K_anordnen";
        QTest::newRow("Fenster") << "F" << "Fenster" << "F_anordnen";
    }
    void menus_openedByKeyHighlightTheFirstItem()
    {
        QFETCH(QString, menuKey);
        QFETCH(QString, menu);
        QFETCH(QString, first);
        TMorvenland window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        auto *expected = window.menuBar()->findChild<QMenu *>(menu);
        auto *firstItem = window.findChild<QAction *>(first);
        QVERIFY(expected && firstItem);

        QTest::keyClick(&window, QKeySequence(QStringLiteral("Alt+") + menuKey)[0].key(), Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(expected));
        // Checked before any further key is sent, since an arrow key would also highlight an item
        // and hide a menu that opens without one.
        QCOMPARE(expected->activeAction(), firstItem);
        QSignalSpy triggered(firstItem, &QAction::triggered);
        // "Drucker einrichten..." opens its dialog: closed unanswered.
        if (first == QLatin1String("Druckereinrichten1"))
            answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
        // For the printer item the reply to its dialog is set up before this key, as the dialog is
        // modal and would otherwise be left waiting for an answer.
        QTest::keyClick(expected, Qt::Key_Return);
        QTRY_COMPARE(triggered.count(), 1);
        QTRY_VERIFY(!expected->isVisible());
    }

    // While Alt is held the menu bar draws the menus' letters underlined;
    // the captions and what screen readers get stay as designed.
    void menus_lettersUnderlinedWhileAltHeld()
    {
        TMorvenland window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        // The underlining is tested on an active window, so activation is awaited before the
        // reference image is taken.
        QTRY_VERIFY(window.isActiveWindow());
        QMenuBar *bar = window.menuBar();
        // One rectangle serves all three grabs. The images therefore have the same size and can be
        // compared pixel by pixel.
        const QRect ausgabe = bar->actionGeometry(window.Ausgabe1->menuAction());
        auto drawn = [bar, ausgabe]() { return bar->grab(ausgabe).toImage(); };
        const QImage plain = drawn();

        // A press without a release, so that Alt counts as held while the next image is drawn.
        QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
        const QImage held = drawn();
        QVERIFY2(held != plain, "no letter underlined while Alt is held");
        // Only a line below the text is added: the rows above it are as before.
        int changedRows = 0;
        // Counts the rows with at least one changed pixel; the break makes a row count once
        // however many pixels differ. An underline two pixels thick gives 2.
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) != held.pixel(x, y)) {
                    ++changedRows;
                    break;
                }
            }
        }
        // Up to three rows leave room for the thickness of the line. Text that moved or was drawn
        // differently would change more rows and fail.
        QVERIFY2(changedRows <= 3, qPrintable(QString::number(changedRows)));
        QCOMPARE(window.Ausgabe1->title(), QStringLiteral("Ausgabe"));
        QCOMPARE(window.Ausgabe1->menuAction()->text(), QStringLiteral("Ausgabe"));

        // After the release the drawing must match the first image exactly, so no underline may
        // linger.
        QTest::keyRelease(&window, Qt::Key_Alt);
        QCOMPARE(drawn(), plain);
    }

    void fensterMenu_listsTheChildWindows()
    {
        TMorvenland window;
        window.show();
        addNamedChild(window, QStringLiteral("Abb. 5.2.9 Bodenerosion"));
        addNamedChild(window, QStringLiteral("Übersicht"));
        // The signal is sent by hand, which fills the menu with the window list without opening a
        // popup.
        emit window.Fenster->aboutToShow();
        QStringList texts;
        for (QAction *action : window.Fenster->actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        // The designed items come first, then the child windows numbered in the order they were
        // added. The ampersand before the number makes the digit the key for that entry.
        QCOMPARE(texts, QStringList({"Anordnen", "Karten nebeneinander", "&1 Abb. 5.2.9 Bodenerosion", "&2 Übersicht"}));
    }

    void drucken_minimisesTheActiveChild_data()
    {
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<int>("active");
        // An index of -1 stands for no active window; the list of children is empty in that row.
        QTest::newRow("no child window") << QStringList() << -1;
        QTest::newRow("only the overview") << QStringList({"Übersicht"}) << 0;
        QTest::newRow("three, the middle one active") << QStringList({"Abb. 1", "Abb. 2", "Buchinhalt"}) << 1;
    }
    void drucken_minimisesTheActiveChild()
    {
        QFETCH(QStringList, children);
        QFETCH(int, active);
        // Set up before the main window so that a message box raised by the menu item would be
        // recorded and not block the test.
        MessageRecorder messages;
        TMorvenland window;
        window.show();
        QList<QMdiSubWindow *> subs;
        for (const QString &title : children)
            subs << addNamedChild(window, title);
        // The last row activates the middle window explicitly, because otherwise the last one
        // shown would tend to be the active one.
        if (active >= 0)
            window.mdiArea()->setActiveSubWindow(subs.at(active));

        window.Drucken1->trigger();

        // Exactly the active window may be minimised: with three children and index 1 the expected
        // states are false, true, false.
        for (int i = 0; i < subs.size(); ++i)
            QCOMPARE(subs.at(i)->isMinimized(), i == active);
        // Minimised windows stay in the list, so an unchanged count shows that none was closed.
        QCOMPARE(window.childWindows().size(), children.size());
        QCOMPARE(messages.texts(), QStringList());
    }

    // "Drucker einrichten...": the print dialog in set-up use. The user picks
    // the printer and, under its properties, paper and orientation; OK keeps
    // them on the printer the map windows print on, and nothing is printed.
    void druckerEinrichten_setsUpTheKeptPrinter()
    {
        TMorvenland window;
        window.show();
        QVERIFY(window.printer());
        // Portrait is the starting point; without this check the landscape result below would not
        // prove that the dialog changed anything.
        QCOMPARE(window.printer()->pageLayout().orientation(), QPageLayout::Portrait);
        // A file name to print to, offered to the dialog so that its absence at the end shows that
        // nothing was printed.
        const QString output = m_session->baseDir() + QStringLiteral("ausgabe.pdf");
        QStringList printers;
        QString acceptText;
        QPointer<QWidget> shown;
        bool propertiesShown = false;
        // The reply runs while the dialog is open inside trigger(). A failing QVERIFY in it leaves
        // just the lambda, so what it saw is stored in locals and checked again after trigger()
        // returns.
        answerNextModal([&](QWidget *modal) {
            shown = modal;
            // The child widgets are found by the object names that Qt's own print dialog gives
            // them, so this part depends on that dialog and not on a native one.
            auto *choice = modal->findChild<QComboBox *>(QStringLiteral("printers"));
            QVERIFY(choice);
            for (int i = 0; i < choice->count(); ++i)
                printers << choice->itemText(i);
            auto *buttons = modal->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            for (QAbstractButton *button : buttons->buttons()) {
                // The button is found by its role, which leaves its caption free to be compared
                // with "OK" afterwards.
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    acceptText = button->text();
            }
            // The file name field is optional: it is filled when the dialog has one and passed
            // over otherwise.
            if (auto *file = modal->findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(output);
            // Paper and orientation lie under "Eigenschaften".
            answerNextModal([&propertiesShown](QWidget *properties) {
                auto *landscape = properties->findChild<QRadioButton *>(QStringLiteral("landscape"));
                QVERIFY(landscape);
                // Chosen by keyboard: the radio button takes the focus and the
                // space bar.
                landscape->setFocus();
                QTest::keyClick(landscape, Qt::Key_Space);
                // Noted before Return closes the properties dialog, to tell a key that did not
                // reach the radio button from a choice that was lost later.
                propertiesShown = landscape->isChecked();
                QTest::keyClick(properties, Qt::Key_Return);
            });
            // This click opens the second modal dialog, whose reply is already waiting. Once that
            // dialog has closed, Return accepts the outer one.
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("properties")), Qt::LeftButton);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        window.Druckereinrichten1->trigger();

        // Proves that the reply ran at all; the checks that follow use what it collected.
        QVERIFY(shown);
        QCOMPARE(shown.data(), static_cast<QWidget *>(window.PrinterSetupDialog1));
        QVERIFY(qobject_cast<QPrintDialog *>(shown.data()));
        QCOMPARE(shown->objectName(), QStringLiteral("PrinterSetupDialog1"));
        // The dialog must work on the very printer object the window keeps, or the accepted
        // settings would land on another one.
        QCOMPARE(window.PrinterSetupDialog1->printer(), window.printer());
        // A printer to choose (printing to a PDF file works without any).
        QVERIFY(!printers.isEmpty());
        QCOMPARE(acceptText, QStringLiteral("OK"));
        QVERIFY(propertiesShown);
        QCOMPARE(window.PrinterSetupDialog1->result(), int(QDialog::Accepted));
        QCOMPARE(window.printer()->pageLayout().orientation(), QPageLayout::Landscape);
        QVERIFY(!QFileInfo::exists(output));

        // Shown again, the same dialog; cancelling keeps the choice.
        answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
        // Cancelling must leave Landscape from the first round in place instead of falling back to
        // Portrait.
        window.Druckereinrichten1->trigger();
        QCOMPARE(window.printer()->pageLayout().orientation(), QPageLayout::Landscape);
    }

    // The titles as the window system gets them are the windows' captions,
    // with no application name appended.
    void titles_asTheWindowSystemGetsThem()
    {
        // Comes before any window is made, so that the titles are formed under the application's
        // own set-up.
        ApplicationSetup::configure();
        auto *window = new TMorvenland;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowHandle()->title(), QStringLiteral("Vantora"));
        // The title held by the window and the one the platform would build from it must agree.
        // They differ as soon as a display name is appended.
        QCOMPARE(PlatformTitle::of(window), QStringLiteral("Vantora"));

        QStringList dialogs;
        TInfo about;
        // The menu item shows the box this global points to. Here that is an object on the stack,
        // so the pointer is cleared again after use.
        Info = &about;
        // The title is read while the dialog is open, when its native window exists, and the
        // dialog is then rejected so that the menu handler can return.
        answerNextModal([&dialogs](QWidget *modal) {
            dialogs << PlatformTitle::of(modal);
            static_cast<QDialog *>(modal)->reject();
        });
        window->info1->trigger();
        Info = nullptr;
        // A reply serves one dialog, so a second one is set up for the start chooser.
        answerNextModal([&dialogs](QWidget *modal) {
            dialogs << PlatformTitle::of(modal);
            static_cast<QDialog *>(modal)->reject();
        });
        TGUI_open::showNew();
        // The list has to hold both titles in the order of opening, so a dialog that did not
        // appear fails here too.
        QCOMPARE(dialogs, QStringList({"Info", "Sie können wählen ... !"}));

        HelpWindow help(builtProgramDir() + QStringLiteral("gelvo.qch"));
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(PlatformTitle::of(&help), help.windowTitle());
        // Equality alone would also hold for a title that itself ends in the display name, because
        // the platform function then appends nothing. The ending is therefore checked separately.
        QVERIFY(!help.windowTitle().endsWith(QStringLiteral("Gelvo")));
        window->close();
    }

    void info_showsTheAboutBoxCreatedAtStartEachTime()
    {
        TMorvenland window;
        window.show();
        TInfo about;
        Info = &about;
        QStringList texts;
        QList<QWidget *> shown;
        // Two rounds on one box show that closing it neither destroys it nor spoils it for the
        // next time.
        for (int round = 0; round < 2; ++round) {
            answerNextModal([&](QWidget *modal) {
                // The address of each dialog shown is kept and compared with the box made above; a
                // newly created box would pass the text checks but not this one.
                shown << modal;
                texts << modal->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
                QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
            });
            window.info1->trigger();
        }
        // Cleared before the box leaves its scope, so the global does not point to a destroyed
        // object.
        Info = nullptr;
        QCOMPARE(shown, QList<QWidget *>({&about, &about}));
        QCOMPARE(texts.size(), 2);
        // Equal texts rule out that the credits are added to the memo again with each showing.
        QCOMPARE(texts.at(0), texts.at(1));
        QVERIFY(texts.at(0).contains(TInfo::credits().at(1)));
        QVERIFY(!about.isVisible());
    }

    void backgroundClick_opensANewStartChooserEachTime()
    {
        TMorvenland window;
        window.resize(800, 600);
        window.show();
        // Clicks on the free background arrive at the viewport of the MDI area, not at the area
        // itself.
        QWidget *background = window.mdiArea()->viewport();
        QList<QPointer<QWidget>> choosers;
        QStringList names;
        auto answer = [&](QWidget *modal) {
            // Kept as a QPointer, which turns null when the chooser is deleted, so its end can be
            // watched without touching freed memory.
            choosers << modal;
            names << modal->objectName();
            static_cast<QDialog *>(modal)->reject();
        };

        answerNextModal(answer);
        QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(700, 500));
        // That chooser has freed itself, so the next click must make another.
        QTRY_VERIFY(choosers.size() == 1 && !choosers.at(0));
        answerNextModal(answer);
        // Lands 50 pixels to the side and above the first click, too far away to pair with it as a
        // double click.
        QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(650, 450));

        QCOMPARE(names, QStringList({"GUI_open", "GUI_open"}));
        QTRY_VERIFY(!choosers.at(1));

        // A click inside a child window is not a click on the background.
        QMdiSubWindow *child = addNamedChild(window, QStringLiteral("Abb. 1"));
        // Placed in the top left corner so that the click at 50, 50 in its form falls well inside
        // the child window.
        child->setGeometry(0, 0, 200, 150);
        answerNextModal(answer, 500);
        QTest::mouseClick(child->widget(), Qt::LeftButton, {}, QPoint(50, 50));
        // The wait gives a wrongly opened chooser time to appear and be recorded; an immediate
        // count could miss it.
        QTest::qWait(700);
        QCOMPARE(choosers.size(), 2);
    }

    void beenden_closesTheWindowWithItsShutdown()
    {
        auto *window = new TMorvenland;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QPointer<TMorvenland> guard(window);
        // The shared directory must exist while the window is open, otherwise its absence below
        // would prove nothing.
        QVERIFY(QFileInfo::exists(m_session->sharedDir()));

        window->Beenden->trigger();

        // Checked without waiting: the directory has to be removed by the time the menu item's
        // handler returns.
        QVERIFY(!QFileInfo::exists(m_session->sharedDir()));
        // The window itself goes later, through the event loop, so its deletion is awaited.
        QTRY_VERIFY(!guard);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
