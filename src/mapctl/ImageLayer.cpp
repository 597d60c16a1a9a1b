/*
 * Marks a MapLayer as an image layer and adds nothing else.
 */
#include "ImageLayer.h"

ImageLayer::ImageLayer()
    : MapLayer(Kind::Image)
{
}

ImageLayer::~ImageLayer() = default;
