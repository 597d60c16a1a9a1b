#pragma once

#include "ClassPatch.h"
#include "LayerState.h"
#include "MapRectangle.h"
#include "MapView.h"
#include "NewestJob.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class MapLayers;

namespace mapctl {

// The first frame of a new view drawn off the user-interface thread: while
// it is drawn, the map shows the frame it has, moved or scaled, and goes on
// taking the user's input. A view asked for next drops the one being drawn
// (at its next band of rows, or its next layer); only the newest frame is
// ever handed over.
//
// The frame is the one the map draws on its own thread for a view it has
// no kept picture of: white, then every visible layer from the bottom up,
// each drawn straight over the ones below it.
class BackgroundFrame
{
public:
    struct Frame
    {
        QImage picture; // premultiplied ARGB, device pixels
        MapView view;
        MapRectangle placement;
        std::vector<ClassPatch::Shown> shown; // the layers it was drawn of
    };

    // Starts drawing `layers` as they are now for `view`; the frame asked for
    // before is dropped. `done` is called on the drawing thread once the
    // frame can be taken (see NewestJob::start).
    void start(const MapLayers &layers, const MapView &view, const MapRectangle &placement,
               std::function<void()> done);

    // Drops the frame being drawn or not taken yet.
    void cancel();

    // A picture no longer shown, drawn into by the next frame of its size
    // (its memory is then not asked for and cleared anew).
    void recycle(QImage picture) { m_spare = std::move(picture); }

    // The frame asked for last, once drawn; else null.
    std::unique_ptr<Frame> take();

    // Whether a frame is being drawn or waits to be taken.
    bool pending() const { return m_job.pending(); }
    // The view of the frame asked for last.
    const MapView &view() const { return m_view; }

    // Draws `layers` (bottom last, null for a hidden layer) for `view` into
    // `picture`; false once `cancelled` is set.
    static bool draw(const std::vector<const LayerState *> &layers, const MapView &view,
                     const MapRectangle &placement, QImage &picture, const std::atomic<bool> *cancelled);

private:
    NewestJob<Frame> m_job;
    MapView m_view;
    QImage m_spare;
};

} // namespace mapctl
