#include "FuzzSupport.h"

#include "DataCache.h"
#include "MapFactory.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "MapRectangle.h"
#include "TMap.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <memory>

namespace fuzzsupport {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;qt.qpa.*=false");
    static int argc = 1;
    static char name[] = "gelvo-fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: windows leave input devices and fonts with the
    // application that do not survive its teardown among the other static
    // objects at exit. It stays reachable, so no leak is reported for it.
    static QApplication *const app = new QApplication(argc, argv);
    (void)app;
}

QString scratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/gelvo-fuzz-XXXXXX"));
    return dir.path();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QList<QByteArray> splitParts(const uint8_t *data, size_t size, int maxParts)
{
    QList<QByteArray> parts;
    const QByteArray all = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype separatorSize = qsizetype(std::strlen(kPartSeparator));
    qsizetype from = 0;
    while (parts.size() + 1 < maxParts) {
        const qsizetype at = all.indexOf(kPartSeparator, from);
        if (at < 0)
            break;
        parts.append(QByteArray(all.constData() + from, at - from));
        from = at + separatorSize;
    }
    parts.append(QByteArray(all.constData() + from, all.size() - from));
    return parts;
}

int drawInSmallMap(const QList<LayerFile> &layers, int side)
{
    ensureApplication();
    int redraws = 0;
    {
        TMap map;
        map.resize(side, side);
        for (const LayerFile &l : layers) {
            MapLayer *layer = MapFactory::createLayer(QString::fromLatin1(l.progId));
            layer->setFile(l.file);
            map.Layers()->add(layer);
        }
        const MapRectangle full = map.fullExtent();
        auto show = [&](const MapRectangle &extent) {
            map.setExtent(extent);
            map.redraw();
            ++redraws;
        };
        show(full);
        if (!full.isEmpty() && std::isfinite(full.width) && std::isfinite(full.height)) {
            const double cx = full.left + full.width / 2.0, cy = full.top - full.height / 2.0;
            // Far out, and close in: a thousandth and a millionth of the width.
            show(MapRectangle{cx - full.width * 50.0, cy + full.height * 50.0, full.width * 100.0,
                              full.height * 100.0});
            for (double part : {1e-3, 1e-6}) {
                const double w = std::max(full.width * part, 1e-9);
                show(MapRectangle{cx - w / 2.0, cy + w / 2.0, w, w});
                show(MapRectangle{full.left, full.top, w, w});
            }
        }
        // Very close in, a hundredth of a map unit across, at the origin and
        // at the data's corner: far vertices then lie beyond any pixel range.
        for (double w : {1.0, 0.01}) {
            show(MapRectangle{-w / 2.0, w / 2.0, w, w});
            if (std::isfinite(full.left) && std::isfinite(full.top))
                show(MapRectangle{full.left - w / 2.0, full.top + w / 2.0, w, w});
        }
        while (map.Layers()->Count() > 0)
            map.Layers()->Remove(0);
    }
    // Each input is a new file; nothing of it stays for the next one.
    mapctl::DataCache::instance().clear();
    return redraws;
}

} // namespace fuzzsupport
