/*
 * Places a form in the workspace's MDI area and passes on the activation of its sub-window.
 */
#include "MapChildWindow.h"

#include "Workspace.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace MapChildWindow {

QMdiSubWindow *attach(QWidget *form, QObject *owner, std::function<void()> activated)
{
    Workspace *workspace = Workspace::current();
    if (!workspace) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        return nullptr;
    }
    QMdiSubWindow *window = workspace->addChild(form, owner);
    window->adjustSize();
    const QPointer<QMdiSubWindow> guarded(window);
    QObject::connect(workspace->mdiArea(), &QMdiArea::subWindowActivated, form,
                     [guarded, activated](QMdiSubWindow *active) {
                         // The signal comes for other sub-windows too, and with null when none is
                         // active; without the first test, null would match a guarded pointer
                         // already cleared.
                         if (active && active == guarded)
                             activated();
                     });
    return window;
}

} // namespace MapChildWindow
