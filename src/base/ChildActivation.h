#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QMdiSubWindow;
class QWidget;

// Tells a child window of the main window when it becomes the active child
// and when another child takes that place. The frame losing the focus (a
// modal dialog, a popup menu, another application) is no change between the
// child windows and is not reported.
class ChildActivation : public QObject
{
    Q_OBJECT

public:
    ChildActivation(QWidget *form, std::function<void()> activated, std::function<void()> deactivated);

    // Reports an activation that happened before the window was watched (the
    // window shown at once when it was created).
    void sync();

private:
    void changed(QMdiSubWindow *window);

    QPointer<QWidget> m_form;
    std::function<void()> m_activated;
    std::function<void()> m_deactivated;
    bool m_active = false;
};
