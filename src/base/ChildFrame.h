#pragma once

class QMdiSubWindow;
class QWidget;

// The frames of the main window's child windows and their place in front of
// or behind the others.
namespace ChildFrame {

// A tool window's frame: a low title bar with a close box and nothing else.
// The close box and Ctrl+F4 close the window through its own close handling.
void useToolFrame(QMdiSubWindow *window);

// Sends the child window that holds `form` behind all other child windows
// and hands the activation to the one that is now in front (the front-most
// that is not minimised). A click on the window later activates it again.
void sendBehind(const QWidget *form);

} // namespace ChildFrame
