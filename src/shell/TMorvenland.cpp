/*
 * Runs the main window: an area of child windows, a menu bar built from the table kMainMenu, and a
 * help window created on first use. The table decides which slot each menu item calls, and the
 * slots act on the child windows through childWindows and activeChild or on the help through
 * helpWindow. Forms enter through addChild, which wraps them in a sub-window and can tie them to
 * an owner. The window list in the menu is not kept up to date in between but rebuilt each time
 * that menu opens.
 */
#include "TMorvenland.h"

#include "HelpTopics.h"
#include "HelpWindow.h"
#include "MainMenuTable.h"
#include "Ownership.h"
#include "WindowArrangement.h"
#include "DataPaths.h"
#include "Messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

TMorvenland *Morvenland = nullptr;

TMorvenland::TMorvenland(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Morvenland"));
    setWindowTitle(QStringLiteral("Vantora"));
    Morvenland = this;

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(0x80, 0x80, 0x00)); // olive
    // Clicks on the free background arrive at the viewport, not at the area itself, so eventFilter
    // has to watch the viewport. m_mdi must be set before this, because the filter uses it.
    m_mdi->viewport()->installEventFilter(this);
    setCentralWidget(m_mdi);

    resize(405, 245 + menuBar()->sizeHint().height());
    buildMenus();
    FormCreate();
}

TMorvenland::~TMorvenland()
{
    // The help window is created without being handed a parent, so it is deleted here.
    delete m_help;
    if (Morvenland == this)
        Morvenland = nullptr;
}

void TMorvenland::buildMenus()
{
    QMenu *menu = nullptr;
    for (int i = 0; i < kMainMenuRows; ++i) {
        const MainMenuRow &row = kMainMenu[i];
        const QString caption = QString::fromUtf8(row.caption);
        // A row without an item name opens a new menu, and the rows after it go into that menu.
        // The table must therefore begin with such a row, or menu would still be null.
        if (row.itemName[0] == '\0') {
            menu = menuBar()->addMenu(caption);
            menu->setObjectName(QString::fromLatin1(row.menuName));
            continue;
        }
        QAction *action = nullptr;
        if (caption == QLatin1String("-")) {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(caption);
            action->setCheckable(row.checkable);
            action->setChecked(row.checked);
            if (row.handler[0] != '\0') {
                // Builds the text that Qt's SLOT macro would give: the handler "Drucken1Click"
                // becomes "1Drucken1Click()". Qt looks the name up at run time, so a handler must
                // be a declared slot, and a misspelt one only yields a warning and a dead menu
                // item.
                const QByteArray slot = QByteArray("1") + row.handler + "()";
                connect(action, SIGNAL(triggered()), this, slot.constData());
            }
        }
        action->setObjectName(QString::fromLatin1(row.itemName));
    }

    // The members are found by the object names set in the loop above, so renaming a table row
    // without changing the name here leaves the member null.
    Ausgabe1 = menuBar()->findChild<QMenu *>(QStringLiteral("Ausgabe1"));
    Gehezu1 = menuBar()->findChild<QMenu *>(QStringLiteral("Gehezu1"));
    Karten = menuBar()->findChild<QMenu *>(QStringLiteral("Karten"));
    Fenster = menuBar()->findChild<QMenu *>(QStringLiteral("Fenster"));
    Hilfe1 = menuBar()->findChild<QMenu *>(QStringLiteral("Hilfe1"));
    auto item = [this](const char *name) {
        return findChild<QAction *>(QString::fromLatin1(name));
    };
    Druckereinrichten1 = item("Druckereinrichten1");
    Drucken1 = item("Drucken1");
    b = item("b");
    Beenden = item("Beenden");
    Szenarios1 = item("Szenarios1");
    Struktogramm1 = item("Struktogramm1");
    Buchinhalt1 = item("Buchinhalt1");
    K_anordnen = item("K_anordnen");
    N1 = item("N1");
    sync = item("sync");
    oView = item("oView");
    F_anordnen = item("F_anordnen");
    HilfeThemen1 = item("HilfeThemen1");
    AktivesFenster1 = item("AktivesFenster1");
    Menleiste1 = item("Menleiste1");
    N2 = item("N2");
    info1 = item("info1");

    connect(Fenster, &QMenu::aboutToShow, this, &TMorvenland::rebuildWindowMenu);
}

void TMorvenland::rebuildWindowMenu()
{
    // Everything after "Anordnen" is the list of child windows.
    const QList<QAction *> actions = Fenster->actions();
    // The loop walks a copy, because removeAction changes the menu's own list.
    for (QAction *action : actions) {
        if (action != F_anordnen) {
            Fenster->removeAction(action);
            // removeAction only takes the action out of the menu. Those the menu owns are deleted
            // too, or they would pile up with every opening; deleteLater waits until control is
            // back in the event loop.
            if (action->parent() == Fenster)
                action->deleteLater();
        }
    }
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    Fenster->addSeparator();
    int number = 1;
    for (QMdiSubWindow *window : windows) {
        // The first nine windows get their digit as a keyboard shortcut, as in "&1 Title"; from
        // the tenth on it is plain "10 Title". The title is inserted last, so a percent sign and
        // digit in it are not taken for a placeholder.
        const QString text = number < 10
                                 ? QStringLiteral("&%1 %2").arg(number).arg(window->windowTitle())
                                 : QStringLiteral("%1 %2").arg(number).arg(window->windowTitle());
        QAction *action = Fenster->addAction(text);
        action->setCheckable(true);
        action->setChecked(window == m_mdi->activeSubWindow());
        // The window may be closed while its menu entry still exists; the guarded pointer then
        // becomes null and the entry does nothing.
        QPointer<QMdiSubWindow> guarded(window);
        connect(action, &QAction::triggered, this, [this, guarded]() {
            if (guarded)
                m_mdi->setActiveSubWindow(guarded);
        });
        ++number;
    }
}

QMdiSubWindow *TMorvenland::addChild(QWidget *form, QObject *owner)
{
    QMdiSubWindow *window = m_mdi->addSubWindow(form);
    // Closing the sub-window destroys it together with the form inside, so callers must not keep
    // using a plain pointer to the form after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        Ownership::tieToOwner(window, owner);
    return window;
}

QList<QMdiSubWindow *> TMorvenland::childWindows() const
{
    // Qt lists the windows from the earliest to the latest activated; reversed, the most recently
    // used one comes first.
    QList<QMdiSubWindow *> list = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    std::reverse(list.begin(), list.end());
    return list;
}

QMdiSubWindow *TMorvenland::activeChild() const
{
    // The current sub-window stays known while another top-level window
    // (a dialog, the help) has the focus.
    return m_mdi->currentSubWindow();
}

QMdiSubWindow *TMorvenland::subWindowOf(const QWidget *form)
{
    // The search starts at the form's parent, so the form itself is never the answer. A null form,
    // or one outside any sub-window, gives null.
    for (QWidget *w = form ? form->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    }
    return nullptr;
}

void TMorvenland::FormCreate()
{
    // Filled in by the foundation work: cascade origin, shared extent,
    // working directory and staging, help file.
}

void TMorvenland::FormClose()
{
}

void TMorvenland::syncExt(const MapRectangle &extent)
{
    // Only stores the extent; no child window is notified here.
    sharedExtent = extent;
}

void TMorvenland::Druckereinrichten1Click() {}

void TMorvenland::Drucken1Click()
{
    if (QMdiSubWindow *active = activeChild())
        active->showMinimized();
}

void TMorvenland::BeendenClick()
{
    // Closing first delivers closeEvent, and with it FormClose, before the application is asked to
    // quit.
    close();
    QApplication::quit();
}

void TMorvenland::Szenarios1Click() {}
void TMorvenland::Struktogramm1Click() {}
void TMorvenland::Buchinhalt1Click() {}
void TMorvenland::K_anordnenClick()
{
    WindowArrangement::arrangeMaps(*this);
}

void TMorvenland::F_anordnenClick()
{
    WindowArrangement::arrangeAll(*this);
}
void TMorvenland::syncClick() {}
void TMorvenland::oViewClick() {}
// Creates the help window on first use, from m_helpFile or, if that is empty, from gelvo.qch in
// the program directory. If the help cannot be used, the user is told why and the result is null,
// so callers have to test it.
HelpWindow *TMorvenland::helpWindow()
{
    if (!m_help) {
        m_help = new HelpWindow(m_helpFile.isEmpty() ? DataPaths::programDir() + QStringLiteral("gelvo.qch")
                                                     : m_helpFile);
    }
    if (!m_help->isUsable()) {
        // The error text belongs to the help window, so it is shown before the window is deleted.
        Messages::information(m_help->errorText());
        delete m_help;
        return nullptr;
    }
    return m_help;
}

void TMorvenland::HilfeThemen1Click()
{
    if (HelpWindow *help = helpWindow())
        help->showFinder();
}

void TMorvenland::AktivesFenster1Click()
{
    const QList<QMdiSubWindow *> children = childWindows();
    if (children.isEmpty())
        return;
    QMdiSubWindow *active = activeChild();
    for (QMdiSubWindow *child : children) {
        if (child != active)
            continue;
        // The topic is chosen by the window's caption, so changing a caption can change or lose
        // its help. A context of 0 means no topic, and the help is then not even created.
        const int context = HelpTopics::contextForCaption(child->windowTitle());
        if (context != 0) {
            if (HelpWindow *help = helpWindow())
                help->showContext(context);
        }
    }
}

void TMorvenland::Menleiste1Click()
{
    if (HelpWindow *help = helpWindow())
        help->showContext(HelpTopics::MenuBar);
}
void TMorvenland::info1Click() {}
void TMorvenland::FormClick() {}

void TMorvenland::closeEvent(QCloseEvent *event)
{
    // A window can receive more than one close event; the flag lets FormClose run only for the
    // first, while each event is accepted.
    if (!m_shutDown) {
        m_shutDown = true;
        FormClose();
    }
    event->accept();
}

bool TMorvenland::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdi->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            FormClick();
    }
    // The click is only observed: the event is passed on, so the area still handles it as usual.
    return QMainWindow::eventFilter(watched, event);
}
