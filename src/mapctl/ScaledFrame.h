#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace mapctl {

// Paints part of a picture scaled, without smoothing and replacing what lies
// under it (as QPainter::drawImage() does in CompositionMode_Source), on all
// cores: each device row is gathered from its source row through a table of
// source columns, and a row that shows the same source row as the one above
// it is copied from that one. Pixel for pixel the painter's own result, which
// samples every device pixel's centre in 16.16 fixed point.
class ScaledFrame
{
public:
    // Paints `source` (pixels of `picture`) into `target` (the painter's
    // logical coordinates), within the painter's clip. False, with nothing
    // painted, when the painter is not one this handles: not on a picture of
    // the picture's own format (or of RGB32 for a premultiplied one), turned, shared, smoothing, antialiased, half
    // transparent, clipped to other than a rectangle, or coordinates beyond
    // the painter's fixed point.
    static bool paint(QPainter &p, const QImage &picture, const QRectF &target, const QRectF &source);

    // Whether groups of eight pixels are gathered by the processor's wide
    // permutes where it has them (the default), or always run by run; both
    // give the same pixels.
    static void setWideGather(bool allowed);
};

} // namespace mapctl
