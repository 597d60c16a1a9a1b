#include "ChildWindowKeys.h"

#include <QMdiArea>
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

} // namespace ChildWindowKeys
