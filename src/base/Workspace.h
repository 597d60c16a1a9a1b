#pragma once

#include "MapRectangle.h"

#include <QList>
#include <QtGlobal>
#include <array>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QObject;
class QPrinter;
class QWidget;

// What the windows of the program need of the main window: the values that
// all map windows share, and the MDI host in which every window lives. The
// main window implements it; the windows reach it through current() and
// never include the main window.
class Workspace
{
public:
    // The workspace of the running program; nullptr before the main window
    // exists and once it is being destroyed. Windows made without one (in
    // tests, say) show themselves as plain top-level windows.
    static Workspace *current();

    // --- values shared with the map windows -------------------------------
    quint16 mapCount = 0;          // open figure map windows
    qint32 nextMapLeft = 0;        // position of the next figure map window
    qint32 nextMapTop = 0;
    MapRectangle sharedExtent;     // the extent most recently reported
    std::array<bool, 6> savedOverlays{}; // overlay switches saved by a map window
    QAction *sync = nullptr;       // "Ausschnitt synchron", checkable
    QAction *oView = nullptr;      // "Übersicht anzeigen", checkable

    // Extent hub: every map window reports its extent here.
    virtual void syncExt(const MapRectangle &extent) = 0;

    // The program's one printer: what "Drucker einrichten..." sets up
    // (printer, paper, orientation) is what every print of the program uses.
    virtual QPrinter *printer() const = 0;

    // --- the MDI host -------------------------------------------------------
    // The window that hosts the workspace (parent of dialogs, its screen).
    virtual QWidget *hostWidget() = 0;
    virtual QMdiArea *mdiArea() const = 0;
    // Shows `form` as a child window (freed when closed). When `owner` is
    // given, the child is destroyed together with it.
    virtual QMdiSubWindow *addChild(QWidget *form, QObject *owner = nullptr) = 0;
    // The child windows, position 0 the most recently activated.
    virtual QList<QMdiSubWindow *> childWindows() const = 0;
    virtual QMdiSubWindow *activeChild() const = 0;
    // The sub-window that holds `form`, or nullptr.
    static QMdiSubWindow *subWindowOf(const QWidget *form);

    // --- the ways in, as the main menu offers them --------------------------
    virtual void Buchinhalt1Click() = 0;
    virtual void Struktogramm1Click() = 0;
    virtual void Szenarios1Click() = 0;

protected:
    Workspace() = default;
    virtual ~Workspace();
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    // The main window announces itself once it can host windows, and
    // withdraws as the first step of its destruction.
    static void setCurrent(Workspace *workspace);
    static void withdraw(Workspace *workspace);
};
