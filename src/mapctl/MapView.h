#pragma once

#include "MapRectangle.h"

#include <QFont>
#include <QSize>
#include <QSizeF>

namespace mapctl {

// What one drawing of a map is drawn for: the area shown and the pixels it
// covers. Pixel (0, 0) is the top left corner of the area; `scale` is map
// units per device pixel. Symbol sizes, line widths, halos and label fonts
// are logical pixels and are drawn `devicePixelRatio` device pixels each.
struct MapView
{
    MapRectangle extent;
    QSize pixels;        // device pixels
    double scale = 1.0;  // map units per device pixel
    qreal devicePixelRatio = 1.0; // device pixels per logical pixel
    QFont labelFont;

    // Labels are chosen and placed in the device pixels, unless a frame of
    // their own is given: `labelArea` (frame units) showing `labelExtent`,
    // with `labelUnitsPerLogical` frame units per logical pixel. A page
    // drawn at several resolutions gives the same frame every time, and so
    // the same labels at the same places.
    QSizeF labelArea;
    MapRectangle labelExtent;
    qreal labelUnitsPerLogical = 1.0;

    double toPixelX(double x) const { return (x - extent.left) / scale; }
    double toPixelY(double y) const { return (extent.top - y) / scale; }
};

} // namespace mapctl
