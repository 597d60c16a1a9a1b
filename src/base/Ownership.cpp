#include "Ownership.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

void Ownership::tieToOwner(QObject *window, QObject *owner)
{
    if (!window || !owner)
        return;
    QPointer<QObject> guarded(window);
    QObject::connect(owner, &QObject::destroyed, window, [guarded]() {
        if (!guarded)
            return;
        // Close first so that the window's own close handling runs (a figure
        // window gives its cascade place back), then make sure it is gone.
        if (auto *widget = qobject_cast<QWidget *>(guarded.data()))
            widget->close();
        if (guarded)
            delete guarded.data();
    });
}
