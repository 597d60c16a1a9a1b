/*
 * Finds, shows and places child windows of the current workspace. A caller tries showExisting()
 * first and, when that returns false, makes a form and passes it to showCentred(), which computes
 * the position from the screen's size with centredLeft() and centredTop().
 */
#include "SingleWindow.h"

#include "ChildFrame.h"
#include "Workspace.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

QSize screenSize()
{
    Workspace *workspace = Workspace::current();
    QScreen *screen = workspace ? workspace->hostWidget()->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

namespace SingleWindow {

bool showExisting(const QWidget *form)
{
    Workspace *workspace = Workspace::current();
    if (!workspace || !form)
        return false;
    const QList<QMdiSubWindow *> children = workspace->childWindows();
    QMdiSubWindow *found = nullptr;
    for (int i = children.size() - 1; i >= 0; --i) {
        // Only the pointers are compared and `form` is never dereferenced, so no match simply
        // leads to false.
        if (children.at(i)->widget() == form)
            found = children.at(i);
    }
    if (!found)
        return false;
    // show() would leave a minimised window minimised.
    if (found->isMinimized())
        found->showNormal();
    else
        found->show();
    found->raise();
    workspace->mdiArea()->setActiveSubWindow(found);
    return true;
}

QMdiSubWindow *showCentred(QWidget *form, bool resizable)
{
    Workspace *workspace = Workspace::current();
    // Without a workspace the form becomes a window of its own that deletes itself on closing, and
    // the caller gets null.
    if (!workspace) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return nullptr;
    }
    QMdiSubWindow *window = workspace->addChild(form);
    ChildFrame::useToolFrame(window);
    window->setOption(QMdiSubWindow::RubberBandResize, false);
    // Asked for after the tool frame is set, because the hint includes the frame, whose size
    // depends on flags and style.
    const QSize outer = window->sizeHint();
    if (resizable)
        window->resize(outer);
    else
        window->setFixedSize(outer);
    // A window larger than the screen would get a negative offset: 1200 wide on 1024 gives -88,
    // which becomes 0 and keeps the title bar's start in view.
    window->move(qMax(0, centredLeft(outer.width())), qMax(0, centredTop(outer.height())));
    window->show();
    return window;
}

int centredLeft(int outerWidth)
{
    return (screenSize().width() - outerWidth) / 2;
}

int centredTop(int outerHeight, int extraHeight)
{
    // For example, a screen height of 768 with outer height 300 and extra height 68 gives 200.
    return (screenSize().height() - outerHeight - extraHeight) / 2;
}

} // namespace SingleWindow
