#pragma once

class QMdiArea;
class QWidget;

// The keys of a multiple-document program for moving between its child
// windows: Ctrl+F6 activates the next child window, Ctrl+Shift+F6 the
// previous one. The MDI area itself switches with Ctrl+Tab (Ctrl+Shift+Tab
// backwards), and each child window closes with Ctrl+F4 through its frame.
namespace ChildWindowKeys {

void install(QWidget *host, QMdiArea *area);

} // namespace ChildWindowKeys
