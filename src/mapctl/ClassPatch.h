#pragma once

#include "ClassColours.h"
#include "NewestJob.h"
#include "LayerState.h"
#include "MapRectangle.h"
#include "MapView.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MapLayer;
class MapLayers;
class QTimer;

namespace mapctl {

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
//
// With preparing on, what a colour-table image's changes need is made off
// the user-interface thread a moment after a frame of a new view (or of
// other layers) is drawn, so that the first change in a view is patched as
// fast as the next ones; a change that comes before it is ready makes it
// itself, as without preparing.
class ClassPatch
{
public:
    ClassPatch();
    ~ClassPatch();
    ClassPatch(const ClassPatch &) = delete;
    ClassPatch &operator=(const ClassPatch &) = delete;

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

    // Whether what a class colour change needs is made, off the
    // user-interface thread, a moment after each frame of a new view (off by
    // default: maps without a legend that changes classes spend nothing).
    void setPreparing(bool on, const MapLayers &layers);
    bool preparing() const { return m_preparing; }
    // Whether a change of the class colours of the frame's image would be
    // patched now without making anything first.
    bool prepared(const MapLayers &layers);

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
    // What the layers' drawings depend on now (`placement`: where an image
    // without georeferencing is stretched).
    static std::vector<Shown> shownOf(const MapLayers &layers, const MapRectangle &placement);

    // What the patches of one view keep.
    struct Kept
    {
        quint64 viewSerial = 0;
        std::vector<Shown> shown;
        int image = -1;
        QFont font;
        qreal ratio = 1.0;
        MapRectangle placement;
        QImage indices;      // classified: colour table entry under each device pixel
        uchar outside = 0;   // entry standing for no image pixel (a transparent one)
        QImage above;        // scratch, transparent: the layers above the image drawn into it
        QRect aboveBounds;   // where they were drawn
        // Where `above` is not transparent: spans [from, to) of pixels,
        // either all opaque or all partly covered, those of row y from
        // aboveRows[y] to aboveRows[y + 1].
        // The pixels of the partly covered spans are kept in a row in
        // aboveValues from `values` on, so that a patch reads them in order.
        struct Span
        {
            int from = 0, to = 0;
            std::size_t values = 0;
            bool opaque = false;
        };
        std::vector<Span> aboveSpans;
        std::vector<QRgb> aboveValues;
        std::vector<std::size_t> aboveRows;
        QImage below;        // the layers below the image on white; null: white alone
        // A second whole frame of the view, with the image's classes shown
        // by `otherColours`: made with every class faded when prepared, and
        // then the frame the back buffer held before it took this one. A
        // change is patched from whichever of the two frames differs from it
        // in fewer classes (lighting a class up from the plain map, or going
        // back to it, swaps the frames and patches one class or none).
        QImage other;
        ClassColours otherColours;
        bool otherValid = false;
        bool valid = false;

        // Whether it was made for these layers and this view (class colours
        // of the image at `image` aside).
        bool isFor(const std::vector<Shown> &now, int image, quint64 viewSerial, const MapView &view,
                   const MapRectangle &placement, uchar outside) const;
        // Makes it for `now` and `view`: `states` are the layers in index
        // order (null where not drawn: hidden layers). Any thread; stops,
        // false and not valid, once `cancelled` is set. With `withOther`,
        // `other` is made too: the frame with every class faded.
        bool make(const std::vector<const LayerState *> &states, const std::vector<Shown> &now, int image,
                  const MapView &view, quint64 viewSerial, const MapRectangle &placement, uchar outside,
                  const std::atomic<bool> *cancelled, bool withOther = false);

    private:
        // `other`: the layers below, the image in `colours`, `above` (before
        // its spans are taken out) over it, as the patches compose them.
        void composeOther(const LayerState &image, const ClassColours &colours);
    };

    // Whether class colour changes of the image `image` are patched from a
    // Kept: a classified image with a transparent entry in its colour table
    // (returned in `outside`).
    static bool patchable(const LayerState &image, uchar *outside);

    // Before a frame that patch() may patch, while no painter is on `back`:
    // when the kept second frame of the view differs from the frame asked
    // for in fewer classes than `back` does, the two are swapped, so that
    // patch() starts from it. Same arguments as patch().
    void takeNearerFrame(QImage &back, const MapLayers &layers, const MapView &view, quint64 viewSerial,
                         const MapRectangle &placement);

private:
    // The layer whose class colours alone changed since the frame in the
    // back buffer, in the same view, with the layers as they stand (`now`);
    // -1 when the frame cannot be patched.
    // `unchanged` (if given) tells whether no layer changed at all.
    int changedImage(const QImage &back, const MapLayers &layers, const MapView &view, quint64 viewSerial,
                     const MapRectangle &placement, std::vector<Shown> &now, bool *unchanged) const;
    // Takes over a Kept prepared for this view and these layers, if one is ready.
    void adoptPrepared(const std::vector<Shown> &now, int image, quint64 viewSerial, const MapView &view,
                       const MapRectangle &placement, uchar outside);
    // Starts making a Kept for the frame in the back buffer, if it has none.
    void prepare(const MapLayers &layers);
    // Cancels what is under way and prepares a moment later.
    void schedulePreparation(const MapLayers &layers);
    static int imageToPrepare(const MapLayers &layers, const std::vector<Shown> &now, uchar *outside);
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
    MapView m_view;
    MapRectangle m_placement;
    std::vector<Shown> m_shown; // index order of the layers

    Kept m_kept;
    int m_swapped = -1; // the image whose frame takeNearerFrame() just swapped in
    QImage m_scratch;      // true colour: the image drawn anew over what lies below

    bool m_preparing = false;
    const MapLayers *m_layers = nullptr; // of the frame, while preparing
    std::unique_ptr<QTimer> m_prepareTimer;
    std::unique_ptr<Kept> m_spare; // its pictures reused by the next preparation
    NewestJob<Kept> m_preparation;
};

} // namespace mapctl
