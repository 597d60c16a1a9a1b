#include "ActivationReturn.h"

#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

ActivationReturn::ActivationReturn(QMdiArea *area)
    : QObject(area)
    , m_area(area)
    , m_viewport(area->viewport())
{
    setObjectName(QStringLiteral("ActivationReturn"));
    // A closing sub-window tells the area's viewport that it leaves.
    area->viewport()->installEventFilter(this);
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (window)
            m_lastActive = window;
    });
}

void ActivationReturn::opened(QMdiSubWindow *child, QMdiSubWindow *opener)
{
    if (!child || opener == child)
        return;
    m_openers.insert(child, opener);
    // Only compared once destroyed, never used.
    connect(child, &QObject::destroyed, this, [this](QObject *gone) { m_openers.remove(gone); });
}

QMdiSubWindow *ActivationReturn::successor(const QMdiSubWindow *closing) const
{
    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::StackingOrder);
    auto usable = [&windows, closing](const QMdiSubWindow *w) {
        return w && w != closing && windows.contains(w) && w->isVisible() && !w->isMinimized();
    };
    const QObject *opener = m_openers.value(closing).data();
    for (QMdiSubWindow *w : windows) {
        if (opener && w == opener && usable(w))
            return w;
    }
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (usable(*it))
            return *it;
    }
    return nullptr;
}

bool ActivationReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::ChildRemoved) {
        // Compared by address: the child may be half destroyed already.
        const QObject *child = static_cast<QChildEvent *>(event)->child();
        QMdiSubWindow *closing = nullptr;
        for (QMdiSubWindow *window : m_area->subWindowList()) {
            if (window == child)
                closing = window;
        }
        // The closing window has given up its activation already; it was
        // the active one if none has been activated since.
        if (closing && closing == m_lastActive.data() && !m_area->currentSubWindow()) {
            if (QMdiSubWindow *next = successor(closing))
                m_area->setActiveSubWindow(next);
        }
    }
    return QObject::eventFilter(watched, event);
}
