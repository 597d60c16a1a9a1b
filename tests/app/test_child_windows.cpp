// Every kind of child window closed as a user closes it (the close box in its
// title bar, found through the style; Ctrl+F4) with what closing it brings
// about, the small caption of the tool windows, and the keys that move
// between the child windows.

#include "../scenario/WorkbenchFixture.h"

#include "SingleWindow.h"
#include "TBuchinhalt.h"
#include "TErgInfo.h"
#include "TPictView.h"
#include "TStruktogramm.h"
#include "Toekotab.h"
#include "Tx_View.h"

#include <QKeySequence>
#include <QPushButton>
#include <QTreeWidget>

using namespace WorkbenchFixture;

namespace {

void clickCloseBox(QMdiSubWindow *window)
{
    QVERIFY2(titleBarControl(window, QStyle::SC_TitleBarCloseButton).isValid(),
             qPrintable(window->windowTitle() + QStringLiteral(" draws no close box")));
    clickTitleBar(window, QStyle::SC_TitleBarCloseButton);
}

// Ctrl+F4 where the keyboard focus is, as the user presses it.
void pressCtrlF4()
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Morvenland;
    QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Morvenland;
    QTest::keyClick(target, key, modifiers);
}

QMdiSubWindow *windowOfCaption(const QString &caption)
{
    for (QMdiSubWindow *window : Morvenland->childWindows()) {
        if (window->windowTitle() == caption)
            return window;
    }
    return nullptr;
}

QTreeWidgetItem *figureNode(TBuchinhalt *browser, int key)
{
    for (QTreeWidgetItem *item : browser->itemsInPreOrder()) {
        if (item->data(0, TBuchinhalt::StateIndexRole).toInt() == key)
            return item;
    }
    return nullptr;
}

} // namespace

class TestChildWindows : public QObject
{
    Q_OBJECT

    Environment *m_env = nullptr;
    MessageRecorder *m_messages = nullptr;

    // Opens a child window of `kind` with the windows it owns; returns its
    // sub-window.
    QMdiSubWindow *openKind(const QString &kind)
    {
        TMorvenland *main = m_env->main;
        if (kind == QLatin1String("browser")) {
            main->Buchinhalt1Click();
            TBuchinhalt *browser = Buchinhalt;
            QTreeWidgetItem *node = figureNode(browser, 5211);
            browser->TreeView1->scrollToItem(node);
            QTest::mouseClick(browser->TreeView1->viewport(), Qt::LeftButton, {},
                              browser->TreeView1->visualItemRect(node).center());
            QTest::mouseClick(browser->BitBtn1, Qt::LeftButton);
            return TMorvenland::subWindowOf(browser);
        }
        if (kind == QLatin1String("diagram")) {
            main->Struktogramm1Click();
            TStruktogramm *diagram = Struktogramm;
            // "Gefährdungspotential" opens two figures.
            clickAt(diagram, diagram->bi2->geometry().center());
            return TMorvenland::subWindowOf(diagram);
        }
        if (kind == QLatin1String("workbench")) {
            TBenutzero *wb = m_env->openWorkbench();
            wb->loadsq(wb->sq1);
            wb->loadsq(wb->sq2);
            // The results info window, put aside by "Drucken..." (it closes
            // itself whenever another window is activated while it shows).
            TErgInfo::create();
            main->Drucken1->trigger();
            return TMorvenland::subWindowOf(wb);
        }
        if (kind == QLatin1String("overview")) {
            main->oView->setChecked(true);
            x_View = new Tx_View;
            return x_View->subWindow();
        }
        if (kind == QLatin1String("figure"))
            return TMorvenland::subWindowOf(TPictView::open(nullptr, QStringLiteral("442")));
        if (kind == QLatin1String("info"))
            return TMorvenland::subWindowOf(TErgInfo::create());
        if (kind == QLatin1String("table")) {
            auto *table = new Toekotab(main);
            table->loadTable(QStringLiteral("gamsAusg"));
            return TMorvenland::subWindowOf(table);
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        m_env = new Environment;
        m_messages = new MessageRecorder;
    }

    void cleanupTestCase()
    {
        delete m_messages;
        delete m_env;
    }

    void init()
    {
        m_env->reset();
        m_messages->clear();
        m_env->main->mapCount = 0;
        QApplication::setActiveWindow(m_env->main);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        for (const char *kind : {"browser", "diagram", "workbench", "overview", "figure", "info", "table"}) {
            for (const char *how : {"close box", "Ctrl+F4"})
                QTest::addRow("%s, %s", kind, how) << QString::fromLatin1(kind) << QString::fromLatin1(how);
        }
    }

    // Each kind closes through its own close handling, with the consequences
    // that closing it has.
    void closing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QMdiSubWindow *window = openKind(kind);
        QVERIFY(window);
        const QPointer<QWidget> form = window->widget();
        const QPointer<QMdiSubWindow> guard = window;
        const QStringList before = captions(windowsInCreationOrder());
        const int mapsBefore = m_env->main->mapCount;

        if (how == QLatin1String("close box")) {
            clickCloseBox(window);
        } else {
            // The user brings the window forward, then presses the keys.
            bringForward(form);
            QCOMPARE(m_env->main->activeChild(), window);
            pressCtrlF4();
        }
        flushDeletes();

        QVERIFY2(!guard && !form, qPrintable(kind + QStringLiteral(" is still open")));
        const QStringList after = captions(windowsInCreationOrder());
        if (kind == QLatin1String("browser")) {
            // Its figure went with it; the next choice makes a fresh browser.
            QVERIFY(before.contains(QStringLiteral("Abb. K5211")));
            QVERIFY2(!after.contains(QStringLiteral("Abb. K5211")), qPrintable(after.join(QLatin1Char('|'))));
            QCOMPARE(m_env->main->mapCount, quint16(0));
            m_env->main->Buchinhalt1Click();
            QVERIFY(Buchinhalt);
            QVERIFY(Buchinhalt.data() != form.data());
            QVERIFY(TMorvenland::subWindowOf(Buchinhalt)->isVisible());
        } else if (kind == QLatin1String("diagram")) {
            QVERIFY(before.contains(QStringLiteral("Abb. K5211")));
            QVERIFY(before.contains(QStringLiteral("Abb. K5314")));
            QVERIFY(!after.contains(QStringLiteral("Abb. K5211")));
            QVERIFY(!after.contains(QStringLiteral("Abb. K5314")));
            // A fresh diagram centres the cascade on itself again.
            m_env->main->nextMapLeft = 999;
            m_env->main->Struktogramm1Click();
            QVERIFY(Struktogramm);
            QVERIFY(Struktogramm.data() != form.data());
            const QSize outer = TMorvenland::subWindowOf(Struktogramm)->frameGeometry().size();
            QCOMPARE(m_env->main->nextMapLeft, SingleWindow::centredLeft(outer.width()) + 30);
        } else if (kind == QLatin1String("workbench")) {
            QVERIFY(before.contains(QStringLiteral("Abb. K442")));
            QVERIFY(before.contains(QStringLiteral("Ökonomie, Ausgangszustand")));
            QVERIFY(!after.contains(QStringLiteral("Abb. K442")));
            QVERIFY(!after.contains(QStringLiteral("Ökonomie, Ausgangszustand")));
            // The results info window belongs to the application.
            QVERIFY(after.contains(QStringLiteral("Info")));
            QCOMPARE(Benutzero, nullptr);
            m_env->main->Szenarios1Click();
            QVERIFY(Benutzero);
        } else if (kind == QLatin1String("overview")) {
            QVERIFY(!m_env->main->oView->isChecked());
            QVERIFY(!x_View);
            // Choosing the item again opens a fresh overview.
            m_env->main->oView->trigger();
            QVERIFY(m_env->main->oView->isChecked());
            QVERIFY(x_View);
            QVERIFY(x_View.data() != form.data());
        } else if (kind == QLatin1String("figure")) {
            QCOMPARE(m_env->main->mapCount, quint16(mapsBefore - 1));
        } else if (kind == QLatin1String("info")) {
            QCOMPARE(ErgInfo, nullptr);
        } else if (kind == QLatin1String("table")) {
            QCOMPARE(oekotab, nullptr);
        }
    }

    // Ctrl+F4 closes the active child window whatever keyboard scheme the
    // platform follows, and the scheme's own close keys (Ctrl+W on most Linux
    // desktops) keep working beside it.
    void closeKeys_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_F4)};
        for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Close)) {
            if (!keys.contains(key))
                keys << key;
        }
        for (const QKeySequence &key : keys)
            QTest::newRow(qPrintable(key.toString())) << key;
    }
    void closeKeys()
    {
        QFETCH(QKeySequence, key);
        QMdiSubWindow *figure = openKind(QStringLiteral("figure"));
        QMdiSubWindow *table = openKind(QStringLiteral("table"));
        const QPointer<QMdiSubWindow> guard = table;
        bringForward(table->widget());
        QCOMPARE(m_env->main->activeChild(), table);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Morvenland;
        QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
        flushDeletes();
        QVERIFY2(!guard, qPrintable(key.toString() + QStringLiteral(" left the window open")));
        QVERIFY(figure->isVisible());
    }

    // Closing a window hands the activation, and with it the keyboard focus,
    // back to the window that opened it while that one is open, without
    // passing through any other window; else to the front-most other one.
    void closing_returnsToTheOpener_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << QStringLiteral("close box");
        QTest::newRow("Ctrl+F4") << QStringLiteral("Ctrl+F4");
    }
    void closing_returnsToTheOpener()
    {
        QFETCH(QString, how);
        TBenutzero *workbench = m_env->openWorkbench();
        QMdiSubWindow *bench = TMorvenland::subWindowOf(workbench);
        // The economic table opened from the workbench, then the contents
        // browser opened from the menu behind them.
        auto *table = new Toekotab(workbench);
        table->loadTable(QStringLiteral("gamsAusg"));
        QMdiSubWindow *tableWindow = TMorvenland::subWindowOf(table);
        // Away from where other tests clicked a close box: no double click.
        tableWindow->move(tableWindow->pos() + QPoint(37, 23));
        m_env->main->Buchinhalt1Click();
        QMdiSubWindow *browser = TMorvenland::subWindowOf(Buchinhalt);
        bringForward(workbench);
        bringForward(Buchinhalt);
        bringForward(table);
        QCOMPARE(m_env->main->activeChild(), tableWindow);

        QList<QMdiSubWindow *> activated;
        const QMetaObject::Connection watch = connect(m_env->main->mdiArea(), &QMdiArea::subWindowActivated, this,
                                                      [&activated](QMdiSubWindow *w) { activated << w; });
        const QPointer<QMdiSubWindow> tableGuard = tableWindow;
        if (how == QLatin1String("close box"))
            clickCloseBox(tableWindow);
        else
            pressCtrlF4();
        flushDeletes();
        disconnect(watch);
        QVERIFY2(!tableGuard, tableGuard && tableGuard->isVisible() ? "the table is still shown" : "hidden, not deleted");
        QCOMPARE(m_env->main->activeChild(), bench);
        QVERIFY2(!activated.contains(browser), qPrintable(captions(activated).join(QLatin1Char('|'))));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && bench->isAncestorOf(focus), focus ? focus->metaObject()->className() : "no focus");

        // The opener gone, the front-most other window takes it. A table
        // opened while the browser was active, then a figure in front.
        bringForward(Buchinhalt);
        auto *second = new Toekotab(m_env->main);
        second->loadTable(QStringLiteral("gamsAusg"));
        QMdiSubWindow *secondWindow = TMorvenland::subWindowOf(second);
        QMdiSubWindow *figure = openKind(QStringLiteral("figure"));
        bringForward(workbench);
        bringForward(figure->widget());
        browser->close();
        flushDeletes();
        bringForward(second);
        QCOMPARE(m_env->main->activeChild(), secondWindow);
        secondWindow->close();
        flushDeletes();
        QCOMPARE(m_env->main->activeChild(), figure);
    }

    // Browser, diagram, workbench, overview and the results info are tool
    // windows: a lower title bar than a figure window's, a close box and no
    // other button.
    void toolWindows_smallCaptionWithCloseBox()
    {
        QMdiSubWindow *figure = openKind(QStringLiteral("figure"));
        const int documentHeight = titleBarHeight(figure);
        for (const char *kind : {"browser", "diagram", "workbench", "overview", "info"}) {
            QMdiSubWindow *window = openKind(QString::fromLatin1(kind));
            QVERIFY2(titleBarHeight(window) < documentHeight, kind);
            // The form sits right below the low title bar.
            QVERIFY2(window->widget()->y() < figure->widget()->y(), kind);
            QVERIFY2(titleBarControl(window, QStyle::SC_TitleBarCloseButton).isValid(), kind);
            QVERIFY2(!titleBarControl(window, QStyle::SC_TitleBarMinButton).isValid(), kind);
            QVERIFY2(!titleBarControl(window, QStyle::SC_TitleBarMaxButton).isValid(), kind);
        }
        // A figure window keeps its document frame.
        QVERIFY(titleBarControl(figure, QStyle::SC_TitleBarCloseButton).isValid());
        QVERIFY(titleBarControl(figure, QStyle::SC_TitleBarMinButton).isValid());
        QVERIFY(titleBarControl(figure, QStyle::SC_TitleBarMaxButton).isValid());
    }

    // Every control that the Tab key reaches shows that it has the focus.
    void focusVisible_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"browser", "diagram", "workbench", "overview", "figure", "info", "table"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void focusVisible()
    {
        QFETCH(QString, kind);
        QMdiSubWindow *window = openKind(kind);
        QVERIFY(window);
        bringForward(window->widget());
        // Each control as drawn without the focus.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QHash<QWidget *, QImage> unfocused;
        for (QWidget *control : window->widget()->findChildren<QWidget *>()) {
            if ((control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(window) && control->isEnabled()
                && !control->size().isEmpty())
                unfocused.insert(control, control->grab().toImage());
        }
        // Then the Tab key goes round, as the user presses it.
        QStringList unseen;
        QSet<QWidget *> reached;
        for (int press = 0; press < 2 * unfocused.size() + 2; ++press) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
            QWidget *control = QApplication::focusWidget();
            if (!unfocused.contains(control) || reached.contains(control))
                continue;
            reached.insert(control);
            if (control->grab().toImage() == unfocused.value(control))
                unseen << control->objectName() + QLatin1Char(':') + QString::fromLatin1(control->metaObject()->className());
        }
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(", "))));
        // The Tab key reaches the window's controls (the overview has none).
        if (kind != QLatin1String("overview"))
            QVERIFY(!reached.isEmpty());
    }

    // Ctrl+F6 goes through every child window and back to the first;
    // Ctrl+Shift+F6 goes the other way; Ctrl+Tab returns to the window
    // active before.
    void keys_moveBetweenChildWindows()
    {
        QMdiSubWindow *figure = openKind(QStringLiteral("figure"));
        QMdiSubWindow *table = openKind(QStringLiteral("table"));
        m_env->main->Buchinhalt1Click();
        QMdiSubWindow *browser = TMorvenland::subWindowOf(Buchinhalt);
        const QList<QMdiSubWindow *> all = {figure, table, browser};
        bringForward(Buchinhalt);
        QCOMPARE(m_env->main->activeChild(), browser);

        QList<QMdiSubWindow *> visited;
        for (int i = 0; i < 3; ++i) {
            pressKey(Qt::Key_F6, Qt::ControlModifier);
            visited << m_env->main->activeChild();
        }
        QCOMPARE(visited.last(), browser);
        for (QMdiSubWindow *window : all)
            QVERIFY2(visited.contains(window), qPrintable(window->windowTitle()));
        // Each step brings the window to the front.
        pressKey(Qt::Key_F6, Qt::ControlModifier);
        QMdiSubWindow *next = m_env->main->activeChild();
        QVERIFY(next != browser);
        QCOMPARE(m_env->main->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), next);
        pressKey(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_env->main->activeChild(), browser);

        // Ctrl+Tab: back to the window active before.
        bringForward(figure->widget());
        bringForward(Buchinhalt);
        pressKey(Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(m_env->main->activeChild(), figure);
    }
};

QTEST_MAIN(TestChildWindows)
#include "test_child_windows.moc"
