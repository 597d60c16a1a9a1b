/*
 * Turns the MDI area's activation signal into two callbacks for one form, called only when the
 * form's own state changes. changed() compares each activated window with the form's and remembers
 * the result in m_active; sync() feeds it the window that is active now.
 */
#include "ChildActivation.h"

#include "TMorvenland.h"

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
    if (Morvenland)
        connect(Morvenland->mdiArea(), &QMdiArea::subWindowActivated, this, &ChildActivation::changed);
}

void ChildActivation::sync()
{
    if (Morvenland)
        changed(Morvenland->activeChild());
}

void ChildActivation::changed(QMdiSubWindow *window)
{
    // Without an active window the state is kept, so coming back to the same form does not call
    // m_activated again.
    if (!window || !m_form)
        return;
    const bool mine = window == TMorvenland::subWindowOf(m_form);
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
