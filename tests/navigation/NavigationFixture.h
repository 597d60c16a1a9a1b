#pragma once

// Shared pieces of the navigation tests: a program directory with the base
// layers and figure files (the map tests' fixture) and the main window
// started on it, plus small readers of the main window's child windows.

#include "../map/MapFixture.h"

#include "TMorvenland.h"
#include "TPictView.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace navfixture {

// Deletes what was closed, so that closed windows are really gone.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The figure map windows among the main window's children, oldest first.
inline QList<QMdiSubWindow *> figureWindows()
{
    QList<QMdiSubWindow *> result;
    if (!Morvenland)
        return result;
    for (QMdiSubWindow *window : Morvenland->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (qobject_cast<TPictView *>(window->widget()))
            result.append(window);
    }
    return result;
}

inline QStringList figureCaptions()
{
    QStringList captions;
    for (QMdiSubWindow *window : figureWindows())
        captions.append(window->widget()->windowTitle());
    return captions;
}

// The captions of the child windows holding a form of class T.
template <class T>
int countChildren()
{
    int count = 0;
    if (!Morvenland)
        return 0;
    for (QMdiSubWindow *window : Morvenland->childWindows()) {
        if (qobject_cast<T *>(window->widget()))
            ++count;
    }
    return count;
}

// Figure files whose text file's caption names the key: "Abb. CD." + key.
inline void writeFigures(mapfixture::Session &session, const QStringList &keys)
{
    for (const QString &key : keys)
        session.writeStandardFigure(key);
}

} // namespace navfixture
