/*
 * Turns the MDI area's subWindowActivated signal into two callbacks for one form. m_active
 * remembers the last reported state, so a callback runs only when that state flips, and sync()
 * passes through the same filter and cannot report twice.
 */
#include "ChildActivation.h"

#include "Workspace.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

ChildActivation::ChildActivation(QWidget *form, std::function<void()> activated,
                                 std::function<void()> deactivated)
    : QObject(form)
    , m_form(form)
    , m_activated(std::move(activated))
    , m_deactivated(std::move(deactivated))
{
    Workspace *workspace = Workspace::current();
    if (workspace)
        connect(workspace->mdiArea(), &QMdiArea::subWindowActivated, this, &ChildActivation::changed);
}

void ChildActivation::sync()
{
    Workspace *workspace = Workspace::current();
    if (workspace)
        changed(workspace->activeChild());
}

void ChildActivation::changed(QMdiSubWindow *window)
{
    // The area signals null when no sub-window is active; m_active then stays as it was, so coming
    // back to the same window reports nothing.
    if (!window || !m_form)
        return;
    const bool mine = window == Workspace::subWindowOf(m_form);
    if (mine && !m_active) {
        m_active = true;
        if (m_activated)
            m_activated();
    } else if (!mine && m_active) {
        m_active = false;
        // A window that is closing has already been hidden: nothing to show.
        if (m_deactivated && m_form->isVisible())
            m_deactivated();
    }
}
