#include "ChildWindowKeys.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>

namespace ChildWindowKeys {

void install(QWidget *host, QMdiArea *area)
{
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), host);
    next->setObjectName(QStringLiteral("NextChildWindow"));
    QObject::connect(next, &QShortcut::activated, area, &QMdiArea::activateNextSubWindow);
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), host);
    previous->setObjectName(QStringLiteral("PreviousChildWindow"));
    QObject::connect(previous, &QShortcut::activated, area, &QMdiArea::activatePreviousSubWindow);
}

void bindClose(QMdiSubWindow *window)
{
    QMenu *menu = window ? window->systemMenu() : nullptr;
    if (!menu)
        return;
    // The frame's close command is the last entry of its system menu, and one
    // of the frame's own actions, so its keys work while the window is active.
    QAction *close = nullptr;
    const QList<QAction *> entries = menu->actions();
    for (auto it = entries.crbegin(); it != entries.crend() && !close; ++it) {
        if (!(*it)->isSeparator())
            close = *it;
    }
    if (!close)
        return;
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_F4)};
    for (const QKeySequence &key : close->shortcuts()) {
        if (!keys.contains(key))
            keys.append(key);
    }
    close->setShortcuts(keys);
}

} // namespace ChildWindowKeys
