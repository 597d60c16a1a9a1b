/*
 * Sets the window flags and style of tool windows, and moves a child window to the back of the MDI
 * area while passing the activation on.
 */
#include "ChildFrame.h"

#include "ToolCaptionStyle.h"
#include "Workspace.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ChildFrame {

void useToolFrame(QMdiSubWindow *window)
{
    // Without the system-menu hint a sub-window draws no close box and its
    // Ctrl+F4 does nothing.
    window->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setStyle(ToolCaptionStyle::instance());
}

void sendBehind(const QWidget *form)
{
    QMdiSubWindow *window = Workspace::subWindowOf(form);
    Workspace *workspace = Workspace::current();
    if (!window || !workspace)
        return;
    // Lowering changes only the stacking, so the activation has to be moved separately below.
    window->lower();
    QMdiArea *area = workspace->mdiArea();
    const QList<QMdiSubWindow *> stacking = area->subWindowList(QMdiArea::StackingOrder);
    // StackingOrder lists the rear-most window first, hence the backward walk: with form, A, B
    // from back to front and B minimised, A is activated. If none qualifies, the activation is
    // left alone.
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
        QMdiSubWindow *other = *it;
        if (other != window && other->isVisible() && !other->isMinimized()) {
            area->setActiveSubWindow(other);
            return;
        }
    }
}

} // namespace ChildFrame
