#pragma once

#include "MapLayers.h"
#include "MapPoint.h"
#include "MapRectangle.h"

#include <QWidget>

class MapOverlay;
class QPainter;
#include <memory>

namespace mapctl {
struct LayerState;
struct MapView;
struct TMapPrivate;
}

// The map widget: shows its layers (index 0 on top) in the current extent.
//
// Extent: pixels are square. setExtent shows at least the given area,
// centred; Extent() returns the area actually shown, so a read-back can be
// larger in one direction. A rectangle of zero width and height keeps the
// scale and centres on its position; one of zero width or height is fitted by
// the other; negative sizes count as their absolute value; non-finite values
// are ignored. The map never shows a zero or negative area.
//
// Drawing: redraw() draws every layer into a back buffer at once (paint
// events only copy that buffer, or draw it when it is out of date; see
// setDrawInBackground for frames of new views). For each layer, from the last index to 0,
// OnBeforeLayerDraw and OnAfterLayerDraw are raised, visible or not; a layer's
// visibility is read after its OnBeforeLayerDraw. `hDC` is the address of the
// QPainter that paints the back buffer (a `QPainter *` cast to qintptr),
// valid only during the signal: what a handler draws through it in
// OnAfterLayerDraw lies above that layer. Each layer's picture is kept; when
// one layer alone changes from frame to frame (an overlay switched on and
// off), the layers below it and above it are kept composed too and a frame
// costs three pictures (there, drawings of handlers for the layers below the
// changing one lie above all of them, and those for the layers above it,
// except the top one, below them). When nothing but the class colours of
// one image layer changed since the last frame, in the same view, the frame
// is patched where those classes lie instead (see mapctl::ClassPatch): the
// signals are raised as for a drawing, and `hDC` paints over the patched
// frame; a handler that changes a layer in OnBeforeLayerDraw makes the
// frame drawn in full after all, and the signals are raised once more.
//
// High resolution: the back buffer has the widget's device pixels; symbol
// sizes, line widths, halos and label fonts are logical pixels (a line of
// size 1 is two device pixels wide at a device pixel ratio of 2).
class TMap : public QWidget
{
    Q_OBJECT

public:
    explicit TMap(QWidget *parent = nullptr);
    ~TMap() override;

    // The area shown, as a fresh value on every read.
    MapRectangle Extent() const;
    void setExtent(const MapRectangle &extent);
    // The union of the extents of all layers with data (empty if none).
    MapRectangle fullExtent() const;

    MapLayers *Layers();
    const MapLayers *Layers() const;

    // Draws the map again at once.
    void redraw();

    // Frames of a new view (after a pan, a settled wheel zoom, a new extent
    // or size) drawn off the user-interface thread (off by default): until
    // such a frame is drawn the map shows the frame it has, moved or scaled
    // to the new view, and goes on taking the user's input; a newer view
    // drops the frame being drawn. Once it is drawn, the layer signals are
    // raised as for a drawing, `hDC` painting over the finished frame; a
    // handler that changes a layer makes the frame drawn in full at once
    // after all. Changes within a view (kept pictures make those in a
    // fraction of a frame) and a comparison are drawn at once, as redraw()
    // always draws.
    void setDrawInBackground(bool on);
    bool drawsInBackground() const;
    // Whether a frame is being drawn off the user-interface thread.
    bool drawingInBackground() const;

    // Rubber band from the point where the mouse button went down; returns
    // when the button is released, with that rectangle in map units (zero
    // width and height for a click without movement). Call it from a
    // MouseDown handler; without a held button it returns the zero rectangle
    // at the cursor at once. Escape or losing the mouse ends it too.
    MapRectangle dragRectangle();
    // The picture follows the mouse while the button is held; on release the
    // extent has moved by the distance dragged and the layers are drawn once.
    void dragPan();

    // Map coordinates under the pixel (x, y) of the widget.
    MapPoint pixelToMapPoint(float x, float y) const;
    // Pixel of the widget that shows the map point (x, y).
    QPointF mapPointToPixel(double x, double y) const;
    // Moves the map centre to (x, y), keeping the scale.
    void centreOn(double x, double y);

    // Zooms about the widget pixel `pixel`: the map point under it stays
    // there, width and height are multiplied by `factor` (below 1 zooms in).
    // Zooming out stops at the maximum extent: an area wider or higher than
    // it gives that extent itself. The layers are drawn at the next paint.
    void zoomAbout(const QPointF &pixel, double factor);
    // The limit for zoomAbout (and so the wheel); an empty rectangle, the
    // default, sets none.
    void setMaximumExtent(const MapRectangle &extent);
    MapRectangle maximumExtent() const;

    // Wheel zoom (off by default): a wheel notch forward zooms in by 1.25
    // about the point under the cursor, back zooms out; touchpads that
    // report pixels zoom smoothly, 60 pixels a notch. While the wheel turns
    // the kept picture is shown scaled; once no wheel event has come for a
    // moment (or at the next mouse press, or finishZoom()), the layers are
    // drawn and zoomSettled() is emitted, once per zoom.
    void setWheelZoom(bool on);
    bool wheelZoom() const;
    // Ends a settling wheel zoom at once; nothing if none is settling.
    void finishZoom();

    // Metres per pixel of the current view.
    double scale() const;

    // The back buffer as last drawn (redraw() fills it): device pixels, its
    // devicePixelRatio that of the widget.
    QImage picture() const;

    // For a map whose image's classes are lit up or hidden (a legend that
    // answers): what such a change needs is made off the user-interface
    // thread a moment after each frame of a new view, so that the first
    // change in a view is drawn as fast as the next ones. Off by default.
    void setPrepareClassChanges(bool on);
    // Whether a change of the class colours of the image shown would now be
    // drawn without making anything first.
    bool classChangesPrepared();

    // Draws the current view onto any painter: a picture, a printer, a PDF
    // or SVG file. The area shown in the widget is fitted into `target`
    // (painter coordinates) as setExtent fits an area (square pixels, at
    // least that area, centred), on white. `devicePixelsPerLogicalPixel`
    // says how large symbols, line widths, label halos and label fonts come
    // out: each logical pixel of them is that many pixels of the painter's
    // device (the widget draws its back buffer with its devicePixelRatio;
    // for print at the size a 96 dpi screen shows, it is the device's dots
    // per inch / 96). On a picture (a QImage painter without rotation)
    // layers are rasterised at the device's resolution; on any other device
    // vectors and labels go through QPainter paths, so that PDF and SVG keep
    // them as vectors, and images are embedded at their own resolution
    // (classified ones without smoothing). Raises OnBeforeLayerDraw and
    // OnAfterLayerDraw like redraw(), with the address of `painter`. The
    // widget's own picture is left alone.
    void renderTo(QPainter &painter, const QRectF &target, qreal devicePixelsPerLogicalPixel);

    // Drawn over the map at every paint, after those added before, in
    // logical pixels and without drawing the layers again (see MapOverlay);
    // not part of picture() nor of renderTo. The map does not own it; an
    // overlay moves from another map to this one.
    void addOverlay(MapOverlay *overlay);
    void removeOverlay(MapOverlay *overlay);
    // Comparison with a second figure: the image file `imageFile` is shown
    // right of a vertical divider in place of the map's own figure (its
    // bottom layer when that is an image; without one, below all layers),
    // in the same section and under the same layers; left of it the map
    // shows its own figure. `caption` is written at the divider's right top.
    // Each drawing keeps both sides' frames, so moving the divider only
    // composes them. The divider is dragged with the left mouse button (the
    // cursor changes over it; the press reaches no MouseDown) and moved by
    // Ctrl+Left and Ctrl+Right while the map has the focus; it stays at its
    // place in the widget while the map is zoomed or panned. Calling it
    // again replaces the compared figure and keeps the divider.
    void compareWith(const QString &imageFile, const QString &caption);
    // Ends the comparison: the map shows its own figure alone again.
    void endComparison();
    bool comparing() const;
    // The compared image's layer (not one of Layers()), or nullptr.
    const MapLayer *comparedLayer() const;
    QString comparedCaption() const;
    // The divider's place as a part of the width, 0 (left edge) to 1.
    qreal divider() const;
    void setDivider(qreal part);
    // The divider's place in widget pixels.
    qreal dividerX() const;
    // Whether the widget pixel `x` shows the compared figure.
    bool showsCompared(qreal x) const;
    // The compared side's frame as last drawn (like picture()).
    QImage comparedPicture() const;

signals:
    void OnBeforeLayerDraw(QObject *sender, qint16 index, qintptr hDC);
    void OnAfterLayerDraw(QObject *sender, qint16 index, qintptr hDC);
    // button: 1 left, 2 right, 4 middle; shift bits: 1 Shift, 2 Ctrl, 4 Alt.
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    // A wheel zoom has settled: Extent() is its result and the map is drawn
    // (or, drawing in the background, being drawn).
    void zoomSettled();
    // A layer's file could not be read: one German message per bad file.
    void loadError(const QString &germanMessage);
    // The divider of a comparison was moved by the mouse or the keys.
    void dividerMoved(qreal part);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class MapLayers;
    friend class MapOverlay;
    void overlayChanged(MapOverlay *overlay);
    void paintOverlays(QPainter &painter, const QPointF &shift, const QRegion &dirty);
    void layersChanged();
    void layerFileRead(MapLayer *layer);
    // Draws every layer through `painter` (coordinates: the view's device
    // pixels); `kept` uses and renews the layers' kept pictures. False if
    // the map was deleted by a handler of the layer signals.
    // Without kept pictures, the layer at `figure` (Count() for one below
    // all) can be replaced by `instead` (nothing drawn there when null).
    bool drawLayers(QPainter &painter, const mapctl::MapView &view, bool kept, int figure = -1,
                    const mapctl::LayerState *instead = nullptr);
    // The frames of both sides of a comparison; false as drawLayers.
    bool drawComparison(QImage &back, const mapctl::MapView &view);
    int figureIndex() const;
    void moveDivider(qreal part);
    // After a frame: when one layer alone changed since the frame before,
    // keeps the pictures below and above it composed.
    void keepAroundChange(const QSize &pixels);
    void settleZoom();
    // The widget's size in device pixels.
    QSize devicePixels() const;
    // What a frame of the current view is drawn for.
    mapctl::MapView currentView(const QSize &pixels) const;
    // For a paint event that needs a frame: starts drawing it off the
    // user-interface thread, or finds it being drawn; false when it is to be
    // drawn at once.
    bool drawsFrameInBackground(const QSize &pixels);
    // Takes the frame drawn off the user-interface thread, if it is still
    // the one the map needs.
    void takeBackgroundFrame();
    // Where the back buffer's area lies in the widget now (logical pixels).
    QRectF backBufferPlace() const;

    std::unique_ptr<mapctl::TMapPrivate> d;
};
