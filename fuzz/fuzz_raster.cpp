// A figure raster "abb<key>.tif" (with its world file after GELVO-PART),
// read and drawn in a small map as an image layer.
#include "FuzzSupport.h"
#include "MapFactory.h"

#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzzsupport::splitParts(data, size, 2);
    const QString image = fuzzsupport::scratchDir() + QStringLiteral("/abb1.tif");
    const QString world = fuzzsupport::scratchDir() + QStringLiteral("/abb1.tfw");
    fuzzsupport::writeFile(image, parts.at(0));
    if (parts.size() > 1)
        fuzzsupport::writeFile(world, parts.at(1));
    else
        QFile::remove(world);
    fuzzsupport::drawInSmallMap({{MapFactory::ImageLayerProgId, image}});
    return 0;
}
