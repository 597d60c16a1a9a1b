/*
 * Turns the ids by which a caller asks for a map control or a layer into new objects, matching
 * them without regard to case or surrounding blanks.
 */
#include "MapFactory.h"

#include "ImageLayer.h"
#include "ShapeLayer.h"
#include "TMap.h"

const char *const MapFactory::MapClassId = "{7B3E2A91-4C5D-4F1A-8E62-D09A3C71B5E4}";
const char *const MapFactory::ShapeLayerProgId = "MapCtl.Maplayer";
const char *const MapFactory::ImageLayerProgId = "MapCtl.Imagelayer";

namespace {

QString bare(const QString &classId)
{
    QString s = classId.trimmed();
    // Braces come off only as a pair, so an id with just one of them keeps it and matches nothing.
    if (s.startsWith(QLatin1Char('{')) && s.endsWith(QLatin1Char('}')))
        s = s.mid(1, s.size() - 2);
    return s;
}

} // namespace

TMap *MapFactory::createControl(const QString &classId, QWidget *parent)
{
    // The constant is written with braces, so both sides go through bare() before they are
    // compared.
    if (bare(classId).compare(bare(QLatin1String(MapClassId)), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new TMap(parent);
}

MapLayer *MapFactory::createLayer(const QString &progId)
{
    const QString id = progId.trimmed();
    if (id.compare(QLatin1String(ShapeLayerProgId), Qt::CaseInsensitive) == 0)
        return new ShapeLayer;
    if (id.compare(QLatin1String(ImageLayerProgId), Qt::CaseInsensitive) == 0)
        return new ImageLayer;
    return nullptr;
}
