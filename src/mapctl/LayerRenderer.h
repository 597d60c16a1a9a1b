#pragma once

#include "MapRectangle.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <vector>

class QPainter;

namespace mapctl {

struct LayerState;
struct MapView;

// Draws one layer into its own picture; knows nothing of widgets.
class LayerRenderer
{
public:
    // Draws `layer` for `view` into `picture`, which is made of the view's
    // size and transparent first (only `previous`, the part drawn on last
    // time, needs clearing when the size is kept). `placement` is where an
    // image without georeferencing is stretched. Returns the part of the
    // picture drawn on.
    static QRect render(const LayerState &layer, const MapView &view,
                        const MapRectangle &placement, QImage &picture, const QRect &previous);

    // Draws `layer` over what `picture` shows already, as render() into a
    // picture of its own laid over it would; `picture` is of the view's
    // size, premultiplied ARGB or RGB32. Returns the part drawn on.
    static QRect renderOver(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                            QImage &picture);

    // Draws `layers`, bottom first, over what `picture` shows already, as
    // renderOver() one after the other would, pixel for pixel; on all cores,
    // each band of rows drawn with every layer by one thread, so that no
    // thread waits for the others between the layers.
    static void renderAllOver(const std::vector<const LayerState *> &layers, const MapView &view,
                              const MapRectangle &placement, QImage &picture);

    // Draws `layer` for `view` through `painter`, whose coordinates are the
    // view's device pixels: vectors and labels as painter paths, images at
    // their own resolution (classified ones without smoothing). For painters
    // that are not on a picture: printers, PDF and SVG files.
    static void paint(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                      QPainter &painter);

    // The kept picture of an image layer (`layer.picture`, drawn by render()
    // for `view`) as its class colours show it, into `recoloured`: a
    // classified image's picture recoloured pixel by pixel; a true-colour
    // one, drawn smoothly (its pixels between classes mix their colours),
    // drawn anew from the image recoloured.
    static void renderRecoloured(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                                 QImage &recoloured);

    // For a classified image layer: which entry of the colour table each
    // device pixel shows, sampled as render() samples it (the image pixel
    // under the pixel's centre), `outside` where the image does not reach.
    // `indices` is made of the view's size, one byte a pixel
    // (Format_Grayscale8). False, and `indices` untouched, for any other
    // layer.
    static bool renderIndices(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                              QImage &indices, uchar outside);

    // Draws the legend symbol of a vector layer into `box` (painter
    // coordinates) as the layer's features are drawn: a marker for points,
    // a line across the box for lines, a filled and outlined box for
    // polygons; `ratio` is device pixels per logical pixel of the symbol's
    // sizes. Nothing for an image or a layer without data.
    static void paintSymbol(const LayerState &layer, QPainter &painter, const QRectF &box, qreal ratio);

    // How many layer pictures were drawn in this process (for tests and
    // benchmarks of the picture cache).
    static quint64 renderCount();
};

} // namespace mapctl
