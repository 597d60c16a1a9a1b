#pragma once

#include "BackgroundWork.h"
#include "FigureText.h"
#include "LegendFile.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QWidget;
namespace mapctl {
struct RasterData;
}

// Reads the files of a figure (image, legend, text) as BackgroundWork, so
// that a large image never blocks the window: the image is decoded into the
// shared data cache, the legend and text files are read as the window shows
// them. cancel() (the button "Abbrechen", or the window closing) stops the
// decoding soon; nothing read is shown then.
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

    explicit FigureLoader(QObject *parent = nullptr);

    // Starts reading `files` (once per loader).
    void start(const Files &files);
    // Asks the work to stop; finished() follows soon.
    void cancel();
    bool isCancelled() const { return m_work.isCancelled(); }
    bool isFinished() const { return m_work.isFinished(); }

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
    void work(const Files &files, const std::atomic<bool> &cancel);

    std::shared_ptr<const mapctl::RasterData> m_image;
    QString m_imageError;
    std::optional<LegendFile> m_legend;
    std::optional<FigureText> m_text;
    // Last, so that it is stopped before the results go.
    BackgroundWork m_work;
};
