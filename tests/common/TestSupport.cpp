/*
 * Gives the Qt test programs their shared tools: recording of messages, answers to modal dialogs,
 * scratch program directories, and mouse input on the title bars of MDI child windows. A
 * namespace-scope object moves the working directory to a temporary place during static
 * initialization, so a test program gets this by linking alone. The title bar functions go through
 * one style option, so the rectangle that is measured and the point that is clicked come from the
 * same geometry.
 */
#include "TestSupport.h"

#include "DataPaths.h"
#include "WorkingDir.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {
// Every test program works in a private temporary place, so that no test
// touches (or leaves behind) the working directory of a real Gelvo.
struct PrivateWorkingPlace
{
    QTemporaryDir dir;
    PrivateWorkingPlace()
    {
        // When the temporary directory could not be made, the base directory stays as it was.
        if (dir.isValid())
            WorkingDir::setBaseDir(dir.path());
    }
};
PrivateWorkingPlace privateWorkingPlace;
}

MessageRecorder::MessageRecorder()
{
    // Kind and text are appended together, so the same index in kinds() and texts() belongs to one
    // message.
    Messages::setHandler([this](Messages::Kind kind, const QString &text) {
        m_kinds.append(kind);
        m_texts.append(text);
    });
}

MessageRecorder::~MessageRecorder()
{
    // The handler holds the pointer to this recorder, so it has to go before the recorder does. An
    // empty handler is set, not the one from before; lifetimes of two recorders should not
    // overlap.
    Messages::setHandler({});
}

void MessageRecorder::clear()
{
    m_texts.clear();
    m_kinds.clear();
}

void answerNextModal(std::function<void(QWidget *)> answer, int timeoutMs)
{
    // Call this before the code that opens the dialog: exec() blocks its caller, and the timer
    // then fires inside the dialog's own event loop. The timer has no parent and disposes of
    // itself on both ways out.
    auto *timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, elapsed, timeoutMs]() {
        *elapsed += timer->interval();
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before the answer runs, because waiting for exposure or the answer itself
            // may process events, and a further tick would answer twice.
            timer->stop();
            timer->deleteLater();
            // On X11 a window is mapped some time after it is shown; input
            // sent to it before that is lost.
            if (modal->windowHandle() && !modal->windowHandle()->isExposed())
                QTest::qWaitForWindowExposed(modal);
            answer(modal);
            return;
        }
        // Time is counted in ticks of 20 ms, so the default 5000 ms is the 250th tick. Giving up
        // is silent: the answer is simply not called.
        if (*elapsed >= timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

FixtureProgramDir::FixtureProgramDir(bool copyData)
{
    if (copyData && m_dir.isValid())
        copyTree(builtProgramDir() + QStringLiteral("data"), path() + QStringLiteral("data"));
}

FixtureProgramDir::~FixtureProgramDir() = default;

QString FixtureProgramDir::path() const
{
    return DataPaths::withTrailingSlash(m_dir.path());
}

bool FixtureProgramDir::write(const QString &relative, const QByteArray &bytes) const
{
    const QString file = path() + relative;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // write() returns the number of bytes taken, or -1 on error, so a short write also gives
    // false.
    return out.write(bytes) == bytes.size();
}

bool copyTree(const QString &from, const QString &to)
{
    QDir source(from);
    if (!source.exists())
        return false;
    if (!QDir().mkpath(to))
        return false;
    // Folders are listed along with files, so that empty ones are copied too.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(file);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else {
            // QFile::copy does not overwrite, so a file left at the target has to go first.
            QFile::remove(target);
            if (!QFile::copy(file, target))
                return false;
        }
    }
    return true;
}

QString builtProgramDir()
{
#ifdef GELVO_BIN_DIR
    return DataPaths::withTrailingSlash(QStringLiteral(GELVO_BIN_DIR));
#else
    return DataPaths::programDir();
#endif
}

namespace {

QStyleOptionTitleBar titleBarOption(const QMdiSubWindow *window)
{
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = window->windowState();
    const bool border = !window->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &option, window);
    const int frame = border ? 4 : 0;
    // The frame terms cancel out. With a border, a metric of 24 and a width of 300, a normal
    // window gets 24 + 4 - 4 = 24 and a minimized one 24 + 8 - 8 = 24; the rectangle is then (4,
    // 4, 292, 24).
    int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
    if (border)
        height += window->isMinimized() ? 8 : 4;
    height -= window->isMinimized() ? 2 * frame : frame;
    option.rect = QRect(frame, frame, window->width() - 2 * frame, height);
    return option;
}

} // namespace

QRect titleBarControl(const QMdiSubWindow *window, QStyle::SubControl control)
{
    const QStyleOptionTitleBar option = titleBarOption(window);
    return window->style()->subControlRect(QStyle::CC_TitleBar, &option, control, window);
}

int titleBarHeight(const QMdiSubWindow *window)
{
    return titleBarOption(window).rect.height();
}

void clickTitleBar(QMdiSubWindow *window, QStyle::SubControl control)
{
    const QRect rect = titleBarControl(window, control);
    if (!rect.isValid()) {
        qWarning("%s: no such control in the title bar", qPrintable(window->windowTitle()));
        return;
    }
    QWidget *top = window->window();
    // The events go to the native window of the top-level widget, so the point is mapped from the
    // sub-window into that widget's coordinates.
    const QPoint at = window->mapTo(top, rect.center());
    QTest::mouseMove(top->windowHandle(), at);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}
