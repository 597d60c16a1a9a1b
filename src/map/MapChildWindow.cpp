#include "MapChildWindow.h"

#include "TMorvenland.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace MapChildWindow {

QMdiSubWindow *attach(QWidget *form, QObject *owner, std::function<void()> activated)
{
    if (!Morvenland) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        return nullptr;
    }
    QMdiSubWindow *window = Morvenland->addChild(form, owner);
    window->adjustSize();
    const QPointer<QMdiSubWindow> guarded(window);
    QObject::connect(Morvenland->mdiArea(), &QMdiArea::subWindowActivated, form,
                     [guarded, activated](QMdiSubWindow *active) {
                         if (active && active == guarded)
                             activated();
                     });
    return window;
}

} // namespace MapChildWindow
