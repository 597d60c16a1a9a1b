#pragma once

#include "MapLayer.h"

// A shapefile layer ("MapCtl.Maplayer"): points, lines or polygons with their
// attributes. setFile takes the path without extension.
class ShapeLayer : public MapLayer
{
public:
    ShapeLayer();
    ~ShapeLayer() override;
};
