#pragma once

#include "Messages.h"

#include <QStringList>
#include <QStyle>
#include <QTemporaryDir>
#include <functional>

class QMdiSubWindow;
class QWidget;

// Records every message the program shows instead of opening a box.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

    QStringList texts() const { return m_texts; }
    QList<Messages::Kind> kinds() const { return m_kinds; }
    void clear();

private:
    QStringList m_texts;
    QList<Messages::Kind> m_kinds;
};

// Answers the next modal dialog that opens: `answer` gets the active modal
// widget (for example to click a button or call reject()). Polls until a
// modal widget shows or `timeoutMs` passes.
void answerNextModal(std::function<void(QWidget *)> answer, int timeoutMs = 5000);

// A temporary program directory for tests. `copyData` copies the build's
// sample data set into it.
class FixtureProgramDir
{
public:
    explicit FixtureProgramDir(bool copyData = false);
    ~FixtureProgramDir();

    QString path() const; // ends with '/'
    // Writes `bytes` to path() + relative, creating folders.
    bool write(const QString &relative, const QByteArray &bytes) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Copies a directory tree; returns false on any failure.
bool copyTree(const QString &from, const QString &to);

// The build's folder of the program, its data set and help.
QString builtProgramDir();

// A control of a child window's title bar (close box, label...), found through
// the window's style with the title bar's style option built as the
// sub-window builds it; in the sub-window's coordinates, invalid when the
// title bar has no such control.
QRect titleBarControl(const QMdiSubWindow *window, QStyle::SubControl control);
// The height of the title bar that the style gives the window.
int titleBarHeight(const QMdiSubWindow *window);
// A click on that control through the window system, as the user's: the
// pointer moves there, then presses and releases the left button.
void clickTitleBar(QMdiSubWindow *window, QStyle::SubControl control);
