#pragma once

class QMdiSubWindow;
class QWidget;

// The single navigation windows (contents browser, structure diagram): at
// most one of each, shown again when it is still open, created anew otherwise.
namespace SingleWindow {

// Goes through the main window's child windows from the last position down to
// the first and looks for the one that holds `form`. When found, shows it and
// brings it to the front and returns true; a closed window is not found.
bool showExisting(const QWidget *form);

// Shows `form` as a child window of the main window with a small tool
// caption, owned by the application and freed when closed, centred on the
// screen. `resizable` false fixes the window at its size. The form's size
// hint is its client size.
QMdiSubWindow *showCentred(QWidget *form, bool resizable);

// The offset that centres a window of `outer` size on the screen, in the main
// window's client coordinates; `extraHeight` is subtracted from the free
// height first. Integer division rounds towards zero.
int centredLeft(int outerWidth);
int centredTop(int outerHeight, int extraHeight = 0);

} // namespace SingleWindow
