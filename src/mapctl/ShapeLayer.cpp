/*
 * Builds the layer by handing Kind::Shape to the MapLayer base, adding nothing else.
 */
#include "ShapeLayer.h"

ShapeLayer::ShapeLayer()
    : MapLayer(Kind::Shape)
{
}

ShapeLayer::~ShapeLayer() = default;
