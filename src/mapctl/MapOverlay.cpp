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
