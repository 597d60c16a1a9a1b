#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace mapctl {

// Short texts of overlays: dark text on a light, slightly transparent box,
// legible on any map. Sizes are logical pixels.
namespace OverlayText {

// The box of `text` placed at `at` with `alignment` (which side of the box
// lies at the point; AlignHCenter | AlignBottom puts it centred above).
QRectF box(const QString &text, const QPointF &at, int alignment);
void draw(QPainter &painter, const QString &text, const QRectF &box);

} // namespace OverlayText

} // namespace mapctl
