#include "MapLayers.h"

#include "LayerState.h"
#include "MapLayer.h"
#include "TMap.h"

#include <algorithm>

namespace {

MapRectangle unite(const MapRectangle &a, const MapRectangle &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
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
        layer->state().owner = nullptr;
        delete layer;
    }
}

void MapLayers::add(MapLayer *layer)
{
    if (!layer)
        return;
    MapLayers *previous = layer->state().owner;
    if (previous == this) {
        return;
    } else if (previous) {
        auto &v = previous->m_layers;
        v.erase(std::remove(v.begin(), v.end(), layer), v.end());
        if (previous->m_map)
            previous->m_map->layersChanged();
    }
    layer->state().owner = this;
    layer->state().errorReported = false;
    layer->state().pictureValid = false;
    m_layers.insert(m_layers.begin(), layer);
    if (m_map) {
        m_map->layerFileRead(layer);
        m_map->layersChanged();
    }
}

MapLayer *MapLayers::item(const QString &name) const
{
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
    for (const MapLayer *layer : m_layers)
        if (layer->kind() == MapLayer::Kind::Shape)
            r = unite(r, layer->Extent());
    return r;
}

MapRectangle MapLayers::fullExtent() const
{
    MapRectangle r;
    for (const MapLayer *layer : m_layers)
        r = unite(r, layer->Extent());
    return r;
}

void MapLayers::layerChanged(MapLayer *layer, bool fileChanged)
{
    if (!m_map)
        return;
    if (fileChanged)
        m_map->layerFileRead(layer);
    m_map->layersChanged();
}
