/*
 * Draws a whole map frame on a job's thread. start() copies the visible layers' state on the
 * calling thread and hands the job a frame with its view and placement; the job runs draw() into
 * that frame, which waits until take() fetches it. A recycled picture of the right size saves a
 * new allocation.
 */
#include "BackgroundFrame.h"

#include "DrawingBands.h"
#include "LayerRenderer.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "PictureTiles.h"

namespace mapctl {

bool BackgroundFrame::draw(const std::vector<const LayerState *> &layers, const MapView &view,
                           const MapRectangle &placement, QImage &picture, const std::atomic<bool> *cancelled)
{
    if (picture.size() != view.pixels || picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = QImage(view.pixels, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return false;
    picture.setDevicePixelRatio(1.0);
    PictureTiles::fill(picture, 0xffffffffu);
    std::vector<const LayerState *> bottomFirst;
    // Index 0 is the topmost layer, so walking backwards puts the lowest first.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (*layer)
            bottomFirst.push_back(*layer);
    LayerRenderer::renderAllOver(bottomFirst, view, placement, picture);
    // A cancelled drawing may have left rows or layers out, so its picture must not be shown.
    return !(cancelled && cancelled->load());
}

void BackgroundFrame::start(const MapLayers &layers, const MapView &view, const MapRectangle &placement,
                            std::function<void()> done)
{
    // The job's own copies of the layers it draws.
    const int count = layers.Count();
    // Slots match layer indices, hidden layers keeping a default one. Shared pointers keep the
    // copies alive for the job after this call returns.
    auto states = std::make_shared<std::vector<LayerState>>(std::size_t(std::max(0, count)));
    auto shown = std::make_shared<std::vector<bool>>(states->size(), false);
    for (int i = 0; i < count; ++i) {
        const MapLayer *layer = layers.at(i);
        if (!layer || !layer->visible())
            continue;
        (*states)[std::size_t(i)] = layer->state().drawingCopy();
        (*shown)[std::size_t(i)] = true;
    }
    m_view = view;
    auto frame = std::make_unique<Frame>();
    if (m_spare.size() == view.pixels)
        frame->picture = std::move(m_spare);
    // A spare of another size is dropped here, and one just moved into the frame is reset to null.
    m_spare = QImage();
    frame->view = view;
    frame->placement = placement;
    frame->shown = ClassPatch::shownOf(layers, placement);
    m_job.start(
        std::move(frame),
        [states, shown](Frame &made, const std::atomic<bool> &cancelled) {
            const DrawingBands::Cancellable stopsEarly(cancelled);
            std::vector<const LayerState *> pointers(states->size(), nullptr);
            for (std::size_t k = 0; k < states->size(); ++k)
                if ((*shown)[k])
                    pointers[k] = &(*states)[k];
            return draw(pointers, made.view, made.placement, made.picture, &cancelled);
        },
        std::move(done));
}

void BackgroundFrame::cancel()
{
    m_job.cancel();
}

std::unique_ptr<BackgroundFrame::Frame> BackgroundFrame::take()
{
    return m_job.take();
}

} // namespace mapctl
