/*
 * Drives the main window's help commands, by direct calls and by F1, and checks which page the
 * help window then shows. Each test gets a new main window on the built program directory from
 * init(), and cleanup() takes both away again. The help window is looked up among the
 * application's top-level widgets, and an empty page name stands for no visible help. Tests that
 * show the help hide it afterwards, so that a later check does not find a page from before.
 */
#include "DataPaths.h"
#include "HelpWindow.h"
#include "TMorvenland.h"
#include "TestSupport.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QtTest>

// The menu "Hilfe" of the main window, on the built help file.
class TestHelpCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TMorvenland> m_main;

    // Stands in for a real child window: a plain widget with the right caption is enough, because
    // the tests tell topics apart by caption. It is activated explicitly, since the commands go by
    // the active sub-window.
    QMdiSubWindow *open(const QString &caption)
    {
        auto *form = new QWidget;
        form->setWindowTitle(caption);
        QMdiSubWindow *window = m_main->addChild(form);
        window->show();
        m_main->mdiArea()->setActiveSubWindow(window);
        return window;
    }

    // Hidden help windows are passed over, because closeHelp() hides a window and leaves the
    // object alive.
    static HelpWindow *visibleHelp()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (auto *h = qobject_cast<HelpWindow *>(w); h && h->isVisible())
                return h;
        }
        return nullptr;
    }

    static QString currentPage()
    {
        HelpWindow *help = visibleHelp();
        return help ? help->currentPage().fileName() : QString();
    }

    void closeHelp()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (auto *h = qobject_cast<HelpWindow *>(w))
                h->hide();
        }
    }

private slots:
    void init()
    {
        // Set before the main window is built, so that the window works on this directory from its
        // start.
        DataPaths::setProgramDir(builtProgramDir());
        m_main = std::make_unique<TMorvenland>();
        m_main->show();
        m_main->mdiArea()->closeAllSubWindows();
        // Closed sub-windows may be waiting for deferred deletion, which runs from an event loop.
        // Sending those events here keeps them out of the count in helpIsNotAChildWindow.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanup()
    {
        m_main.reset();
        DataPaths::setProgramDir(QString());
    }

    void activeWindowTopic_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("page");
        QTest::newRow("figure") << QStringLiteral("Abb. CD.5.3.2") << QStringLiteral("kartenfenster.html");
        QTest::newRow("overview") << QStringLiteral("Übersicht") << QStringLiteral("uebersicht.html");
        QTest::newRow("browser") << QStringLiteral("Buchinhalt") << QStringLiteral("buchinhalt.html");
        QTest::newRow("diagram") << QStringLiteral("Struktogramm") << QStringLiteral("strukturdiagramm.html");
        QTest::newRow("workbench") << QStringLiteral("Szenario-Benutzeroberfläche") << QStringLiteral("szenario.html");
        // A caption without a topic opens no help window, which currentPage() reports as an empty
        // name.
        QTest::newRow("economic table") << QStringLiteral("Ökonomie, Ausgangszustand") << QString();
        QTest::newRow("figure not loaded") << QStringLiteral("Morvenland-Karte") << QString();
    }
    void activeWindowTopic()
    {
        QFETCH(QString, caption);
        QFETCH(QString, page);
        MessageRecorder messages;
        // A second child is opened first, so that the page must follow the active window and not
        // just the one that is there.
        open(QStringLiteral("Buchinhalt"));
        open(caption);
        m_main->AktivesFenster1Click();
        QCOMPARE(currentPage(), page);
        // A caption without a topic is passed over in silence, too.
        QVERIFY(messages.texts().isEmpty());
        closeHelp();
    }

    void noChildNoTopic()
    {
        MessageRecorder messages;
        m_main->AktivesFenster1Click();
        QCOMPARE(currentPage(), QString());
        m_main->Menleiste1Click();
        QCOMPARE(currentPage(), QStringLiteral("menueleiste.html"));
        // Hidden between the commands, so that the finder has to bring the window up again by
        // itself.
        closeHelp();
        m_main->HilfeThemen1Click();
        HelpWindow *help = visibleHelp();
        QVERIFY(help);
        QCOMPARE(help->finderTabs()->currentIndex(), 0);
        QCOMPARE(help->finderTabs()->tabText(0), QStringLiteral("Inhalt"));
        QVERIFY(messages.texts().isEmpty());
        closeHelp();
    }

    // F1 anywhere does what "Aktives Fenster" does; with no child window,
    // and with Shift+F1 always, it shows the topic finder.
    void f1Key_data()
    {
        QTest::addColumn<QString>("caption");
        // The modifiers travel as an int and are turned back into Qt::KeyboardModifiers in
        // f1Key().
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("finder");
        QTest::newRow("figure active") << QStringLiteral("Abb. CD.5.3.2") << 0 << QStringLiteral("kartenfenster.html") << false;
        QTest::newRow("browser active") << QStringLiteral("Buchinhalt") << 0 << QStringLiteral("buchinhalt.html") << false;
        QTest::newRow("economic table active") << QStringLiteral("Ökonomie, Ausgangszustand") << 0 << QString() << false;
        // An empty caption opens no child; the finder then comes up with the introduction beside
        // it.
        QTest::newRow("no child window") << QString() << 0 << QStringLiteral("einfuehrung.html") << true;
        QTest::newRow("Shift+F1, figure active") << QStringLiteral("Abb. CD.5.3.2") << int(Qt::ShiftModifier)
                                                 << QStringLiteral("einfuehrung.html") << true;
    }
    void f1Key()
    {
        QFETCH(QString, caption);
        QFETCH(int, modifiers);
        QFETCH(QString, page);
        QFETCH(bool, finder);
        // The F1 shortcut needs an active window to be found.
        QApplication::setActiveWindow(m_main.get());
        // With a child open, the key goes to the form inside it, so F1 has to work from within a
        // child window.
        QWidget *target = m_main.get();
        if (!caption.isEmpty())
            target = open(caption)->widget();
        QTest::keyClick(target, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(currentPage(), page);
        // The finder rows name a page, so the comparison above has already left the test if no
        // help is visible, and the pointer is not null here.
        if (finder)
            QCOMPARE(visibleHelp()->finderTabs()->currentIndex(), 0);
        closeHelp();
    }

    void helpIsNotAChildWindow()
    {
        open(QStringLiteral("Abb. CD.5.3.2"));
        m_main->Menleiste1Click();
        // One child is open, and showing the help must not add to it.
        QCOMPARE(m_main->childWindows().size(), 1);
        closeHelp();
    }

    void missingHelpFileOneMessage()
    {
        m_main.reset();
        FixtureProgramDir dir;
        DataPaths::setProgramDir(dir.path());
        m_main = std::make_unique<TMorvenland>();
        // Made after the main window, so that messages from its start do not count.
        MessageRecorder messages;
        m_main->Menleiste1Click();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("Hilfe")));
        QCOMPARE(currentPage(), QString());
        m_main->HilfeThemen1Click();
        // Each command reports the missing file once, so the second one raises the total from 1 to
        // 2.
        QCOMPARE(messages.texts().size(), 2);
    }
};

QTEST_MAIN(TestHelpCommands)
#include "test_help_commands.moc"
