/*
 * Keeps a map's layers in drawing order, owns them, and tells the map when the list or one of its
 * layers changes. The list and each layer's `owner` pointer are changed together: add() sets it,
 * Remove() and the destructor clear it before deleting. The list is updated before the map is
 * told, so a map that reads it back finds the new state. The map pointer may be null, and then the
 * list works without telling anyone.
 */
#include "MapLayers.h"

#include "LayerState.h"
#include "MapLayer.h"
#include "TMap.h"
#include "VectorData.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether the layer has data with a position: an extent of finite numbers
// (one whose width or height overflows has none that a view could show).
bool placed(const MapLayer *layer)
{
    const mapctl::LayerState &s = layer->state();
    if (!((s.vector && !s.vector->features.empty()) || s.raster))
        return false;
    const MapRectangle r = layer->Extent();
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.width) && std::isfinite(r.height);
}

MapRectangle unite(const MapRectangle &a, const MapRectangle &b)
{
    // As y grows upwards, the higher top and the lower bottom win. {0, 10, 10, 10} and {5, 20, 10,
    // 5} give left 0, top 20, right 15, bottom 0, so {0, 20, 15, 20}.
    const double left = std::min(a.left, b.left);
    const double top = std::max(a.top, b.top);
    const double right = std::max(a.right(), b.right());
    const double bottom = std::min(a.bottom(), b.bottom());
    return MapRectangle{left, top, right - left, top - bottom};
}

} // namespace

MapLayers::MapLayers(TMap *map)
    : m_map(map)
{
}

MapLayers::~MapLayers()
{
    for (MapLayer *layer : m_layers) {
        // Without an owner the layer has no list to report to while it is deleted; a forget() now
        // would erase from the vector this loop walks.
        layer->state().owner = nullptr;
        delete layer;
    }
}

void MapLayers::add(MapLayer *layer)
{
    if (!layer)
        return;
    MapLayers *previous = layer->state().owner;
    // A layer already in this list keeps its index, and the map is not told.
    if (previous == this) {
        return;
    } else if (previous) {
        auto &v = previous->m_layers;
        // Taken out without being deleted, as ownership moves here.
        v.erase(std::remove(v.begin(), v.end(), layer), v.end());
        if (previous->m_map)
            previous->m_map->layersChanged();
    }
    layer->state().owner = this;
    layer->state().errorReported = false;
    layer->state().pictureValid = false;
    // Every layer already in the list moves up one index, so indices held from before are out of
    // date.
    m_layers.insert(m_layers.begin(), layer);
    if (m_map) {
        m_map->layerFileRead(layer);
        m_map->layersChanged();
    }
}

MapLayer *MapLayers::item(const QString &name) const
{
    // Two passes, so that an exact match further down wins over one that differs in case above it:
    // with "Roads" at 0 and "roads" at 1, "roads" gives index 1. Among equal names the topmost is
    // returned.
    for (MapLayer *layer : m_layers)
        if (layer->name() == name)
            return layer;
    for (MapLayer *layer : m_layers)
        if (layer->name().compare(name, Qt::CaseInsensitive) == 0)
            return layer;
    return nullptr;
}

int MapLayers::Count() const
{
    return int(m_layers.size());
}

void MapLayers::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    MapLayer *layer = m_layers[std::size_t(index)];
    // Out of the list before it is deleted, so that the map never meets a dangling pointer in it.
    m_layers.erase(m_layers.begin() + index);
    layer->state().owner = nullptr;
    delete layer;
    if (m_map)
        m_map->layersChanged();
}

void MapLayers::movetobottom(int index)
{
    if (index < 0 || index >= Count())
        return;
    MapLayer *layer = m_layers[std::size_t(index)];
    // The others keep their order: A, B, C with index 0 becomes B, C, A.
    m_layers.erase(m_layers.begin() + index);
    m_layers.push_back(layer);
    if (m_map)
        m_map->layersChanged();
}

MapLayer *MapLayers::at(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_layers[std::size_t(index)];
}

MapRectangle MapLayers::vectorExtent() const
{
    MapRectangle r;
    bool any = false;
    for (const MapLayer *layer : m_layers) {
        if (layer->kind() != MapLayer::Kind::Shape || !placed(layer))
            continue;
        // The first extent is taken as it is: united with the zero rectangle `r` starts as, it
        // would stretch to the map's origin. With no such layer the zero rectangle is returned.
        r = any ? unite(r, layer->Extent()) : layer->Extent();
        any = true;
    }
    return r;
}

MapRectangle MapLayers::fullExtent() const
{
    MapRectangle r;
    bool any = false;
    for (const MapLayer *layer : m_layers) {
        if (!placed(layer))
            continue;
        r = any ? unite(r, layer->Extent()) : layer->Extent();
        any = true;
    }
    return r;
}

bool MapLayers::hasExtent() const
{
    // The same test as in fullExtent(), so this tells a real extent from the zero rectangle
    // returned for none.
    return std::any_of(m_layers.begin(), m_layers.end(), placed);
}

void MapLayers::forget(MapLayer *layer)
{
    // Only the pointer is dropped; deleting is left to whoever calls this.
    m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), layer), m_layers.end());
    if (m_map)
        m_map->layersChanged();
}

void MapLayers::layerChanged(MapLayer *layer, bool fileChanged)
{
    if (!m_map)
        return;
    if (fileChanged)
        m_map->layerFileRead(layer);
    m_map->layersChanged();
}
