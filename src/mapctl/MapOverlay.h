#pragma once

#include "MapRectangle.h"

#include <QPointF>
#include <QRectF>
#include <QRegion>

class QPainter;
class TMap;

// Where an overlay is drawn: the area the map shows and its logical pixels.
struct OverlayView
{
    MapRectangle extent;
    double scale = 1.0; // map units per logical pixel
    QPointF shift;      // how far the picture is moved while it is dragged
    QRegion dirty;      // what the paint renews, widget pixels; empty: all

    // Whether anything drawn inside `rect` can show in this paint.
    bool touches(const QRectF &rect) const { return dirty.isEmpty() || dirty.intersects(rect.toAlignedRect()); }

    QPointF toPixel(double x, double y) const
    {
        return QPointF((x - extent.left) / scale, (extent.top - y) / scale) + shift;
    }
};

// Something drawn over the map (a measured line, a pin): painted over the
// back buffer at every paint of the widget, in its logical pixels (so sharp
// at any device pixel ratio), without drawing the layers again. It lies in
// map coordinates and so stays put when the map is zoomed or panned. It is
// neither part of picture() nor drawn by renderTo (not printed or exported).
//
// An overlay is shown by one map at a time (TMap::addOverlay); it leaves its
// map when destroyed.
class MapOverlay
{
public:
    MapOverlay();
    virtual ~MapOverlay();
    MapOverlay(const MapOverlay &) = delete;
    MapOverlay &operator=(const MapOverlay &) = delete;

    TMap *map() const { return m_map; }

    // Draws the overlay; `view` places map points in the widget.
    virtual void paint(QPainter &painter, const OverlayView &view) const = 0;
    // The widget pixels the overlay covers in `view` (empty if it draws nothing).
    virtual QRectF bounds(const OverlayView &view) const = 0;
    // The same more closely, as what is painted again when it changes: by
    // default the bounds.
    virtual QRegion area(const OverlayView &view) const;
    // What is painted again after a change, given where the overlay was
    // last painted: by default all of that and all it covers now. An
    // overlay that knows which of its parts changed names just those.
    virtual QRegion repaintArea(const OverlayView &view, const QRegion &painted) const;

protected:
    // Call after a change: the map paints again where the overlay was and
    // where it is now, and nothing else.
    void changed();

private:
    friend class TMap;
    TMap *m_map = nullptr; // cleared by the map when it goes
    QRegion m_painted; // where it was last drawn, widget pixels
};
