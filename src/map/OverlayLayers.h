#pragma once

struct OverlayLayerRow;
class TMap;
class QString;

// Adds the base layers of the overlay tables to a map.
namespace OverlayLayers {

// The file a row's layer reads (path without extension): the copies staged
// into the working directory, the others from the program's "data/shapes".
QString fileOf(const OverlayLayerRow &row);

// Creates a shapefile layer for `row`, hands it its file, adds it on top of
// the map's layers, looks it up by name and sets visibility, symbol and
// label settings as the row gives them.
void add(TMap *map, const OverlayLayerRow &row);

} // namespace OverlayLayers
