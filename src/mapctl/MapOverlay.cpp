#include "MapOverlay.h"

#include "TMap.h"

MapOverlay::MapOverlay() = default;

MapOverlay::~MapOverlay()
{
    if (m_map)
        m_map->removeOverlay(this);
}

void MapOverlay::changed()
{
    if (m_map)
        m_map->overlayChanged(this);
}

QRegion MapOverlay::area(const OverlayView &view) const
{
    // Far outside the widget nothing is painted; the limit keeps the
    // rectangle within whole numbers.
    const QRectF limit(-1e6, -1e6, 2e6, 2e6);
    return QRegion(bounds(view).intersected(limit).toAlignedRect());
}

QRegion MapOverlay::repaintArea(const OverlayView &view, const QRegion &painted) const
{
    return painted | area(view);
}
