#include "TMorvenland.h"

#include "ActivationReturn.h"
#include "ChildWindowKeys.h"
#include "HelpTopics.h"
#include "HelpWindow.h"
#include "MainMenuTable.h"
#include "MenuMnemonics.h"
#include "Ownership.h"
#include "WindowArrangement.h"
#include "DataPaths.h"
#include "Fonts.h"
#include "Messages.h"
#include "MapFactory.h"
#include "StagingTable.h"
#include "TBenutzero.h"
#include "TBuchinhalt.h"
#include "TGUI_open.h"
#include "TInfo.h"
#include "TStruktogramm.h"
#include "SingleWindow.h"
#include "TMap.h"
#include "Tx_View.h"
#include "WorkingDir.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QKeySequence>

#include <cmath>

TMorvenland *Morvenland = nullptr;

TMorvenland::TMorvenland(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Morvenland"));
    setWindowTitle(QStringLiteral("Vantora"));
    Morvenland = this;
    Workspace::setCurrent(this);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(0x80, 0x80, 0x00)); // olive
    m_mdi->viewport()->installEventFilter(this);
    m_return = new ActivationReturn(m_mdi);
    setCentralWidget(m_mdi);

    // The design font is the main window's own; menus and child windows keep
    // the program's standard font, as on the platform the design comes from.
    const QFont standard = QApplication::font();
    setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 16));
    m_mdi->setFont(standard);
    menuBar()->setFont(standard);

    // The printer dialog is made when first asked for.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);

    // A map control that is never shown and has no layers; its extent is
    // the first shared extent.
    Map1 = MapFactory::createControl(QLatin1String(MapFactory::MapClassId), this);
    Map1->setObjectName(QStringLiteral("Map1"));
    Map1->setGeometry(0, 0, 23, 21);
    Map1->hide();

    m_workingDir = std::make_unique<WorkingDir>();

    buildMenus();
    buildKeys();
    // The designed client area, 405 by 245 pixels below the menu bar.
    resize(405, 245 + menuBar()->sizeHint().height());

    // A session that ends without closing the window still cleans up.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this]() {
        if (!m_shutDown) {
            m_shutDown = true;
            FormClose();
        }
    });
    FormCreate();
}

TMorvenland::~TMorvenland()
{
    // The MDI area still tells of activations while its children are torn
    // down; this window's handlers must not hear them any more.
    disconnect(m_mdi, nullptr, this, nullptr);
    // While the MDI area is whole: its sub-windows leave it as it is destroyed.
    delete m_return;
    m_return = nullptr;
    delete m_help;
    Workspace::withdraw(this);
    if (Morvenland == this)
        Morvenland = nullptr;
}

void TMorvenland::buildMenus()
{
    QMenu *menu = nullptr;
    for (int i = 0; i < kMainMenuRows; ++i) {
        const MainMenuRow &row = kMainMenu[i];
        const QString caption = QString::fromUtf8(row.caption);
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
                const QByteArray slot = QByteArray("1") + row.handler + "()";
                connect(action, SIGNAL(triggered()), this, slot.constData());
            }
        }
        action->setObjectName(QString::fromLatin1(row.itemName));
    }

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
    KarteExportieren1 = item("KarteExportieren1");
    KartenblattDrucken1 = item("KartenblattDrucken1");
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
    F_nebeneinander = item("F_nebeneinander");
    HilfeThemen1 = item("HilfeThemen1");
    AktivesFenster1 = item("AktivesFenster1");
    Menleiste1 = item("Menleiste1");
    N2 = item("N2");
    info1 = item("info1");

    connect(Fenster, &QMenu::aboutToShow, this, &TMorvenland::rebuildWindowMenu);

    // The figure window's own commands: their keys are the window's, shown
    // here only (the menu does not take them from the window).
    KarteExportieren1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    KartenblattDrucken1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    for (int i = 0; i < kMainMenuRows; ++i) {
        if (!kMainMenu[i].forFigureWindow)
            continue;
        QAction *action = item(kMainMenu[i].itemName);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(false);
    }
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TMorvenland::updateFigureCommands);
    connect(Ausgabe1, &QMenu::aboutToShow, this, &TMorvenland::updateFigureCommands);
}

QAction *TMorvenland::activeFigureCommand(const char *name) const
{
    QMdiSubWindow *active = activeChild();
    QWidget *form = active ? active->widget() : nullptr;
    return form ? form->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly) : nullptr;
}

void TMorvenland::updateFigureCommands()
{
    KarteExportieren1->setEnabled(activeFigureCommand("MapExport") != nullptr);
    KartenblattDrucken1->setEnabled(activeFigureCommand("SheetPrint") != nullptr);
}

void TMorvenland::KarteExportieren1Click()
{
    if (QAction *command = activeFigureCommand("MapExport"))
        command->trigger();
}

void TMorvenland::KartenblattDrucken1Click()
{
    if (QAction *command = activeFigureCommand("SheetPrint"))
        command->trigger();
}

void TMorvenland::buildKeys()
{
    MenuMnemonics::install(menuBar());
    ChildWindowKeys::install(this, m_mdi);
    // F1 anywhere: the topic of the active window, as "Aktives Fenster";
    // the topic finder with Shift+F1, or with F1 when no window is open.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("HelpKey"));
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &TMorvenland::helpKeyPressed);
    auto *finder = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
    finder->setObjectName(QStringLiteral("HelpFinderKey"));
    finder->setContext(Qt::ApplicationShortcut);
    connect(finder, &QShortcut::activated, this, &TMorvenland::HilfeThemen1Click);
}

void TMorvenland::helpKeyPressed()
{
    if (childWindows().isEmpty())
        HilfeThemen1Click();
    else
        AktivesFenster1Click();
}

void TMorvenland::rebuildWindowMenu()
{
    // Everything after the arrangement commands is the list of child windows.
    const QList<QAction *> actions = Fenster->actions();
    for (QAction *action : actions) {
        if (action != F_anordnen && action != F_nebeneinander) {
            Fenster->removeAction(action);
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
        const QString text = number < 10
                                 ? QStringLiteral("&%1 %2").arg(number).arg(window->windowTitle())
                                 : QStringLiteral("%1 %2").arg(number).arg(window->windowTitle());
        QAction *action = Fenster->addAction(text);
        action->setCheckable(true);
        action->setChecked(window == m_mdi->activeSubWindow());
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
    // Opened from the owner's window, or else from the window active now.
    QMdiSubWindow *opener = activeChild();
    if (auto *ownerWidget = qobject_cast<QWidget *>(owner)) {
        if (QMdiSubWindow *ownerWindow = subWindowOf(ownerWidget))
            opener = ownerWindow;
    }
    QMdiSubWindow *window = m_mdi->addSubWindow(form);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ChildWindowKeys::bindClose(window);
    m_return->opened(window, opener);
    if (owner)
        Ownership::tieToOwner(window, owner);
    return window;
}

QList<QMdiSubWindow *> TMorvenland::childWindows() const
{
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

void TMorvenland::FormCreate()
{
    mapCount = 0;

    // Where the designed window would sit centred on the screen; the first
    // figure map window takes that place in the client area. Read before the
    // window is maximised: its outer size is still the designed one.
    const QSize outer = frameGeometry().size();
    const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = scr ? scr->geometry().size() : QSize(outer);
    nextMapLeft = qint32(std::trunc(screenSize.width() * 0.5)) - qint32(std::trunc(outer.width() * 0.5));
    nextMapTop = qint32(std::trunc(screenSize.height() * 0.5)) - qint32(std::trunc(outer.height() * 0.5));

    if (Map1)
        sharedExtent = Map1->Extent();

    // The help does not depend on the working directory: it is set first.
    m_helpFile = DataPaths::programDir() + QStringLiteral("gelvo.qch");

    QString notice;
    QString error;
    const bool ready = m_workingDir->open(&notice, &error);
    if (!notice.isEmpty())
        Messages::error(notice);
    if (!ready) {
        Messages::error(error);
        return;
    }
    for (int i = 0; i < kStagingTableRows; ++i) {
        const StagedFile &file = kStagingTable[i];
        // A missing stored file is not reported: the layer that needs it
        // fails later in the map.
        m_workingDir->copyIn(DataPaths::dataPath(QStringLiteral("data/shapes/") + QLatin1String(file.storedName)),
                             QLatin1String(file.workingName));
    }
}

void TMorvenland::FormClose()
{
    // Every child first, from the last position down to 0, each with its
    // own close handling. Closing one may take the windows it owns with it.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow *child : childWindows())
        children << child;
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children.at(i))
            children.at(i)->close();
    }

    // Then the staged files, in table order; one that cannot go is skipped.
    for (int i = 0; i < kStagingTableRows; ++i)
        m_workingDir->removeFile(QLatin1String(kStagingTable[i].workingName));

    // The program still ends when the directory cannot be removed; it is
    // reused by the next start.
    QString error;
    if (!m_workingDir->removeDirectory(&error))
        Messages::error(error);
}

void TMorvenland::syncExt(const MapRectangle &extent)
{
    sharedExtent = extent;
    // Repaints run at once, one child after the other: a map window's paint
    // adopts the shared extent while "Ausschnitt synchron" is checked, the
    // overview's paint draws it as its rectangle.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow *child : childWindows())
        children.append(child);
    if (sync->isChecked()) {
        for (int i = int(children.size()) - 1; i >= 0; --i) {
            const QPointer<QMdiSubWindow> &child = children.at(i);
            if (child && !child->isMinimized())
                child->repaint();
        }
    }
    if (oView->isChecked()) {
        for (const QPointer<QMdiSubWindow> &child : children) {
            if (child && !child->isMinimized() && child->widget()
                && child->widget()->objectName() == QLatin1String("x_View"))
                child->repaint();
        }
    }
}

void TMorvenland::Druckereinrichten1Click()
{
    if (!PrinterSetupDialog1) {
        // The print dialog in set-up use: the printer, and through its
        // properties paper and orientation. Its OK stores the choice on the
        // printer that the map windows print on; nothing is printed here.
        PrinterSetupDialog1 = new QPrintDialog(m_printer.get(), this);
        PrinterSetupDialog1->setObjectName(QStringLiteral("PrinterSetupDialog1"));
        PrinterSetupDialog1->setWindowTitle(QStringLiteral("Drucker einrichten"));
        PrinterSetupDialog1->setOptions(QAbstractPrintDialog::PrintToFile
                                        | QAbstractPrintDialog::PrintShowPageSize);
        if (auto *buttons = PrinterSetupDialog1->findChild<QDialogButtonBox *>()) {
            for (QAbstractButton *button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setText(QStringLiteral("OK"));
            }
        }
    }
    PrinterSetupDialog1->exec();
}

void TMorvenland::Drucken1Click()
{
    // No printing here: a map prints from its own window. This only
    // minimises the active child window, when there is one.
    const QList<QMdiSubWindow *> children = childWindows();
    if (children.isEmpty())
        return;
    QMdiSubWindow *active = activeChild();
    if (!active)
        active = children.first();
    active->showMinimized();
}

void TMorvenland::BeendenClick()
{
    close();
    QApplication::quit();
}

void TMorvenland::Szenarios1Click()
{
    if (!SingleWindow::showExisting(Benutzero))
        Benutzero = TBenutzero::create();
}

void TMorvenland::Struktogramm1Click()
{
    if (!SingleWindow::showExisting(Struktogramm))
        Struktogramm = TStruktogramm::create();
}

void TMorvenland::Buchinhalt1Click()
{
    if (!SingleWindow::showExisting(Buchinhalt))
        Buchinhalt = TBuchinhalt::create();
}

void TMorvenland::K_anordnenClick()
{
    WindowArrangement::arrangeMaps(*this);
}

void TMorvenland::F_anordnenClick()
{
    WindowArrangement::arrangeAll(*this);
}

void TMorvenland::F_nebeneinanderClick()
{
    WindowArrangement::tileMaps(*this);
}
void TMorvenland::syncClick()
{
    // The menu item has inverted its check mark itself; the map windows
    // follow at the next report or at their next paint.
}

void TMorvenland::oViewClick()
{
    // The menu item has inverted its check mark itself.
    if (oView->isChecked()) {
        if (!x_View)
            x_View = new Tx_View;
    } else if (x_View) {
        // Closing frees the window and clears the check mark.
        if (QMdiSubWindow *window = x_View->subWindow())
            window->close();
        else
            x_View->close();
    }
}

HelpWindow *TMorvenland::helpWindow()
{
    if (!m_help)
        m_help = new HelpWindow(m_helpFile);
    if (!m_help->isUsable()) {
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
void TMorvenland::info1Click()
{
    if (Info)
        Info->exec();
}

void TMorvenland::FormClick()
{
    // Every click on the empty background opens a new start chooser.
    TGUI_open::showNew();
}

void TMorvenland::closeEvent(QCloseEvent *event)
{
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
    return QMainWindow::eventFilter(watched, event);
}
