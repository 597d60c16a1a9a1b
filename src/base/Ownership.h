#pragma once

class QObject;

// An MDI child's Qt parent is the MDI area, so its owner (the window that
// opened it) cannot be its parent. tieToOwner closes and destroys `window`
// (pass the QMdiSubWindow) when `owner` is destroyed, so the window's own close
// handling still runs; a window already gone is left alone.
class Ownership
{
public:
    static void tieToOwner(QObject *window, QObject *owner);
};
