#pragma once

#include "ClassColours.h"
#include "LayerState.h"
#include "MapRectangle.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class MapLayer;
class MapLayers;

namespace mapctl {

struct MapView;

// Shows a change of an image's class colours (a class lit up, hidden or
// shown again) by patching the map's last frame in place instead of drawing
// every layer again: only the pixels of the classes whose colour changed are
// written, each as the image's new colour over what lies below the image and
// under what lies above it.
//
// For a classified image it keeps, per view, which colour table entry every
// device pixel shows, and the layers above the image composed into one
// picture (and those below it, if any, on white); they are made at the first
// change in a view and serve every change after it. A true-colour image,
// drawn smoothly, is drawn again with the new colours (its pixels between
// classes mix several colours), still without drawing the other layers.
class ClassPatch
{
public:
    enum class Result {
        NotPatched, // the frame must be drawn in full (layer signals not raised,
                    // or raised and a handler changed a layer)
        Patched,    // the frame is patched and the layer signals raised
        MapGone,    // a handler of a layer signal deleted the map
    };
    // Raises the layer signal before (or after) the layer at `index`;
    // false when the map is gone.
    using Raise = std::function<bool(int index, bool before)>;

    // What the frame just drawn for `view` shows: the layers as they stand.
    // `viewSerial` names the view; `placement` is where images without
    // georeferencing are stretched.
    void frameDrawn(const MapLayers &layers, const MapView &view, quint64 viewSerial,
                    const MapRectangle &placement);
    // The frame in the back buffer is of another kind (a comparison).
    void forget();

    // When nothing but the class colours of one image layer changed since
    // the frame `back` holds, in the same view: patches `back` and raises
    // the layer signals in drawing order (at the image's turn the pixels are
    // written). The handlers' painter works on `back`.
    Result patch(QImage &back, const MapLayers &layers, const MapView &view, quint64 viewSerial,
                 const MapRectangle &placement, const Raise &raise);

private:
    // What a layer's drawing depends on, as the frame showed it.
    struct Shown
    {
        const MapLayer *layer = nullptr;
        bool visible = false;
        PictureKey key;
        ClassColours colours;
        bool sameDrawing(const Shown &o) const
        {
            return layer == o.layer && visible == o.visible && key == o.key;
        }
    };
    static std::vector<Shown> shownOf(const MapLayers &layers, const MapRectangle &placement);
    // Whether the kept pictures were made for these layers and this view
    // (class colours of the image at `image` aside).
    bool keptFor(const std::vector<Shown> &now, int image, quint64 viewSerial) const;
    void makeKept(const MapLayers &layers, const std::vector<Shown> &now, int image, const MapView &view,
                  quint64 viewSerial, const MapRectangle &placement);
    void patchClassified(QImage &back, const LayerState &image, const ClassColours &before) const;
    void patchColour(QImage &back, const LayerState &image, const MapView &view, const MapRectangle &placement);
    // Writes the pixels x .. end - 1 of row `y` of the frame (`row`): what
    // lies above the image over `baseAt(x)`, the image over what lies below.
    // `next` walks along the row's spans above, from run to run.
    template <typename BaseAt>
    void writeRun(QRgb *row, int y, std::size_t &next, int x, int end, BaseAt baseAt) const;

    // The frame in the back buffer.
    bool m_valid = false;
    quint64 m_viewSerial = 0;
    QSize m_pixels;
    qreal m_ratio = 1.0;
    QFont m_font;
    MapRectangle m_placement;
    std::vector<Shown> m_shown; // index order of the layers

    // Kept for the view m_keptSerial and the layers m_keptShown.
    bool m_kept = false;
    quint64 m_keptSerial = 0;
    std::vector<Shown> m_keptShown;
    int m_keptImage = -1;
    QImage m_indices;      // classified: colour table entry under each device pixel
    uchar m_outside = 0;   // entry standing for no image pixel (a transparent one)
    QImage m_above;        // scratch, transparent: the layers above the image drawn into it
    QRect m_aboveBounds;   // where they were drawn
    // Where m_above is not transparent: spans [from, to) of pixels, either
    // all opaque or all partly covered, those of row y from m_aboveRows[y]
    // to m_aboveRows[y + 1].
    // The pixels of the partly covered spans are kept in a row in
    // m_aboveValues from `values` on, so that a patch reads them in order.
    struct Span
    {
        int from = 0, to = 0;
        std::size_t values = 0;
        bool opaque = false;
    };
    std::vector<Span> m_aboveSpans;
    std::vector<QRgb> m_aboveValues;
    std::vector<std::size_t> m_aboveRows;
    QImage m_below;        // the layers below the image on white; null: white alone
    QImage m_scratch;      // true colour: the image drawn anew over what lies below
};

} // namespace mapctl
