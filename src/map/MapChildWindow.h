#pragma once

#include <functional>

class QMdiSubWindow;
class QObject;
class QWidget;

// Shows a map window's form as a child of the main window: in a sub-window
// sized to the form's designed client area, freed when closed, destroyed with
// `owner` (when given); `activated` runs whenever that sub-window becomes the
// active child. Without a main window (nullptr returned) the form stands
// alone and frees itself when closed.
namespace MapChildWindow {

QMdiSubWindow *attach(QWidget *form, QObject *owner, std::function<void()> activated);

} // namespace MapChildWindow
