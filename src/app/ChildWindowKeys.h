#pragma once

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The keys of a multiple-document program for moving between its child
// windows: Ctrl+F6 activates the next child window, Ctrl+Shift+F6 the
// previous one. The MDI area itself switches with Ctrl+Tab (Ctrl+Shift+Tab
// backwards), and each child window closes with Ctrl+F4 through its frame.
namespace ChildWindowKeys {

void install(QWidget *host, QMdiArea *area);

// Ctrl+F4 closes the child window, whatever keyboard scheme the desktop
// uses: the frame's own close key follows the scheme (Ctrl+F4 on Windows,
// Ctrl+W on most Linux desktops), so Ctrl+F4 is added to the keys of the
// frame's close command, which keeps the scheme's keys as well.
void bindClose(QMdiSubWindow *window);

} // namespace ChildWindowKeys
