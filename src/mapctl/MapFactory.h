#pragma once

#include <QString>

class MapLayer;
class QWidget;
class TMap;

// Creates the map control by its class id and layers by their ProgIDs.
class MapFactory
{
public:
    static const char *const MapClassId;      // "{7B3E2A91-4C5D-4F1A-8E62-D09A3C71B5E4}"
    static const char *const ShapeLayerProgId; // "MapCtl.Maplayer"
    static const char *const ImageLayerProgId; // "MapCtl.Imagelayer"

    // A new map control for the class id (braces optional, any case),
    // nullptr for any other id.
    static TMap *createControl(const QString &classId, QWidget *parent = nullptr);
    // A new layer for the ProgID (any case), nullptr for any other id.
    // The caller owns it until it is added to a map's layers.
    static MapLayer *createLayer(const QString &progId);
};
