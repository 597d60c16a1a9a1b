#pragma once

#include "MapLayer.h"

// A raster image layer ("MapCtl.Imagelayer"): any image GDAL reads, placed by
// its GeoTIFF tags or world file, else stretched over the union extent of the
// map's vector layers. setFile takes the image's full path.
class ImageLayer : public MapLayer
{
public:
    ImageLayer();
    ~ImageLayer() override;
};
