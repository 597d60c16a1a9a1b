#pragma once

#include "MapRectangle.h"

#include <QString>
#include <vector>

class MapLayer;
class TMap;

// The live layer list of a map. Index 0 is drawn last (on top).
// The collection owns its layers: Remove deletes the layer.
class MapLayers
{
public:
    explicit MapLayers(TMap *map);
    ~MapLayers();
    MapLayers(const MapLayers &) = delete;
    MapLayers &operator=(const MapLayers &) = delete;

    // Takes ownership; the new layer becomes index 0, drawn above all others.
    // A layer held by another collection is moved here.
    void add(MapLayer *layer);
    // The layer whose file's base name is `name` (exact match first, then
    // ignoring case), or nullptr.
    MapLayer *item(const QString &name) const;
    int Count() const;
    // Removes and deletes the layer at `index`; out of range does nothing.
    void Remove(int index);
    // The layer at `index` is drawn below all others (it gets the last index).
    void movetobottom(int index);
    // The layer at `index`, or nullptr when out of range.
    MapLayer *at(int index) const;

    TMap *map() const { return m_map; }
    // The union of the extents of the shapefile layers with data.
    MapRectangle vectorExtent() const;
    // The union of the extents of all layers with data.
    MapRectangle fullExtent() const;
    // Whether any layer has data with a position.
    bool hasExtent() const;

private:
    friend class MapLayer;
    void layerChanged(MapLayer *layer, bool fileChanged);
    // A layer deleted by someone else leaves the collection.
    void forget(MapLayer *layer);

    TMap *m_map;
    std::vector<MapLayer *> m_layers; // index 0 on top
};
