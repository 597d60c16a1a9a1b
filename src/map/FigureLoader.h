#pragma once

#include "FigureText.h"
#include "LegendFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <optional>
#include <thread>

class QWidget;
namespace mapctl {
struct RasterData;
}

// Reads the files of a figure (image, legend, text) on a thread of its own,
// so that a large image never blocks the window: the image is decoded into
// the shared data cache, the legend and text files are read as the window
// shows them. While it works, wait() keeps the window's events running and
// shows "Wird geladen..." over the map area, with the button "Abbrechen"
// after half a second. cancel() (the button, or the window closing) stops
// the decoding soon; nothing read is shown then.
class FigureLoader : public QObject
{
    Q_OBJECT

public:
    struct Files
    {
        QString image;  // each empty when the figure has no such file
        QString legend;
        QString text;
    };

    // Milliseconds before the button "Abbrechen" shows.
    static constexpr int kCancelButtonDelay = 500;
    // A figure read within this time is shown without the note and without
    // running the program's events meanwhile, as it always was.
    static constexpr std::chrono::milliseconds kQuietWait{150};

    explicit FigureLoader(QObject *parent = nullptr);
    // Stops the work and waits for its thread.
    ~FigureLoader() override;

    // Starts reading `files` (once per loader).
    void start(const Files &files);
    // Asks the work to stop; finished() follows soon.
    void cancel();
    bool isCancelled() const { return m_cancel.load(); }
    bool isFinished() const { return m_finished; }

    // Runs the events of the program until the work is done, showing the
    // note and the button over `mapArea` meanwhile (they go when it is done,
    // and with `mapArea`). True when every file was read, false when the
    // work was cancelled.
    bool wait(QWidget *mapArea);

    // What was read (after finished()); the image's error is German.
    std::shared_ptr<const mapctl::RasterData> image() const { return m_image; }
    QString imageError() const { return m_imageError; }
    const std::optional<LegendFile> &legend() const { return m_legend; }
    const std::optional<FigureText> &text() const { return m_text; }

signals:
    void finished();

private:
    void work(const Files &files);

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::mutex m_lock;
    std::condition_variable m_workEnded;
    bool m_workDone = false; // guarded by m_lock
    bool m_finished = false;
    std::shared_ptr<const mapctl::RasterData> m_image;
    QString m_imageError;
    std::optional<LegendFile> m_legend;
    std::optional<FigureText> m_text;
};
