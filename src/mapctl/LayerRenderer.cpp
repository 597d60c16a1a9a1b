#include "LayerRenderer.h"

#include "LayerState.h"
#include "MapView.h"

namespace mapctl {

QRect LayerRenderer::render(const LayerState &, const MapView &view, const MapRectangle &,
                            QImage &picture)
{
    if (picture.size() != view.pixels || picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = QImage(view.pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return QRect();
}

} // namespace mapctl
