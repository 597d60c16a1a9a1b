#include "OverlayLayers.h"

#include "DataPaths.h"
#include "MapFactory.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "OverlayTable.h"
#include "TMap.h"
#include "WorkingDir.h"

namespace OverlayLayers {

QString fileOf(const OverlayLayerRow &row)
{
    const QString name = QString::fromLatin1(row.name);
    if (row.inWorkingDir) {
        // Without a working directory (its failure has been reported at
        // start) the layer gets no file: never a name relative to whatever
        // folder Gelvo was started from.
        const QString dir = WorkingDir::path();
        return dir.isEmpty() ? QString() : dir + name;
    }
    return DataPaths::dataPath(QStringLiteral("data/shapes/") + name);
}

void add(TMap *map, const OverlayLayerRow &row)
{
    MapLayers *layers = map->Layers();
    MapLayer *created = MapFactory::createLayer(QString::fromLatin1(MapFactory::ShapeLayerProgId));
    created->setFile(fileOf(row));
    layers->add(created);
    MapLayer *layer = layers->item(QString::fromLatin1(row.name));
    if (!layer)
        return;
    layer->setVisible(row.visibleAtCreation);
    layer->symbol().color = row.red | (row.green << 8) | (row.blue << 16); // Windows colour value
    layer->symbol().size = row.size;
    if (row.style >= 0)
        layer->symbol().style = row.style;
    if (row.labelField)
        layer->setLabelField(QString::fromLatin1(row.labelField));
    if (row.labelHorzAlignment >= 0)
        layer->setLabelHorzalignment(row.labelHorzAlignment);
}

} // namespace OverlayLayers
