#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QWidget;

// One piece of reading work done on a thread of its own, so that a large or
// slow file never blocks a window. While it works, wait() keeps the
// program's events running and shows "Wird geladen..." over the window's
// area, with the button "Abbrechen" after half a second. cancel() (the
// button, or the window closing) asks the work to stop; the work looks at
// the flag it is given and returns soon.
class BackgroundWork : public QObject
{
    Q_OBJECT

public:
    // Told the flag that asks it to stop.
    using Job = std::function<void(const std::atomic<bool> &cancel)>;

    // Milliseconds before the button "Abbrechen" shows.
    static constexpr int kCancelButtonDelay = 500;
    // Work done within this time is taken without the note and without
    // running the program's events meanwhile, so that a small file opens
    // exactly as if it were read on the spot.
    static constexpr std::chrono::milliseconds kQuietWait{150};

    explicit BackgroundWork(QObject *parent = nullptr);
    // Stops the work and waits for its thread.
    ~BackgroundWork() override;

    // Starts `job` (once per object).
    void start(Job job);
    // Asks the work to stop; finished() follows soon.
    void cancel();
    bool isCancelled() const { return m_cancel.load(); }
    bool isFinished() const { return m_finished; }

    // Runs the events of the program until the work is done, showing the
    // note "LoadingNote" (text "LoadingText", button "CancelLoading") over
    // `area` meanwhile; it goes when the work is done, and with `area`.
    // True when the work ran to its end, false when it was cancelled.
    bool wait(QWidget *area);

signals:
    void finished();

private:
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::mutex m_lock;
    std::condition_variable m_workEnded;
    bool m_workDone = false; // guarded by m_lock
    bool m_finished = false;
};
