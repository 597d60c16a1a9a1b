// A shapefile set (.shp, .shx, .dbf and .cpg, cut apart at GELVO-PART),
// read and drawn in a small map as a layer.
#include "FuzzSupport.h"
#include "MapFactory.h"

#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzzsupport::splitParts(data, size, 4);
    const QString base = fuzzsupport::scratchDir() + QStringLiteral("/layer");
    const char *const extensions[] = {".shp", ".shx", ".dbf", ".cpg"};
    for (int i = 0; i < 4; ++i) {
        const QString path = base + QLatin1String(extensions[i]);
        if (i < parts.size())
            fuzzsupport::writeFile(path, parts.at(i));
        else
            QFile::remove(path);
    }
    fuzzsupport::drawInSmallMap({{MapFactory::ShapeLayerProgId, base}});
    return 0;
}
