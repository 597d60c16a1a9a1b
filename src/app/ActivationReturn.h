#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;

// Where the activation goes when a child window closes: back to the window
// that opened it while that one is still open (closing an economic table
// returns to the workbench that opened it), else to the front-most other
// child window that is shown and not minimised.
//
// The MDI area on its own would activate the next window in the order the
// windows were created. The choice is made when the closing window leaves
// the area, before the area picks one, so no other window is activated on
// the way.
class ActivationReturn : public QObject
{
    Q_OBJECT

public:
    explicit ActivationReturn(QMdiArea *area);

    // `child` has been opened from `opener` (null when nothing opened it).
    void opened(QMdiSubWindow *child, QMdiSubWindow *opener);

    // The window that takes the activation when `closing` closes, or nullptr
    // when no other window is there.
    QMdiSubWindow *successor(const QMdiSubWindow *closing) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMdiArea *m_area;
    QObject *m_viewport; // the area's viewport, compared by address only
    // Kept as plain objects and compared by address only: a window may be
    // half destroyed when they are looked at.
    QHash<const QObject *, QPointer<QObject>> m_openers;
    QPointer<QObject> m_lastActive; // the child activated most recently
};
