/*
 * Holds the process-wide pointer through which windows find the main window, and finds a form's
 * sub-window by climbing its parents.
 */
#include "Workspace.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace {
Workspace *g_current = nullptr;
} // namespace

Workspace::~Workspace()
{
    withdraw(this);
}

Workspace *Workspace::current()
{
    return g_current;
}

void Workspace::setCurrent(Workspace *workspace)
{
    g_current = workspace;
}

void Workspace::withdraw(Workspace *workspace)
{
    // Another workspace's destruction leaves the announced one in place.
    if (g_current == workspace)
        g_current = nullptr;
}

QMdiSubWindow *Workspace::subWindowOf(const QWidget *form)
{
    for (QWidget *w = form ? form->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    }
    return nullptr;
}
