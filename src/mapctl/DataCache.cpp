#include "DataCache.h"

#include "RasterData.h"
#include "VectorData.h"

namespace mapctl {

struct DataCache::Private
{
    int decodes = 0;
};

DataCache::DataCache() : d(std::make_unique<Private>()) {}
DataCache::~DataCache() = default;

DataCache &DataCache::instance()
{
    static DataCache cache;
    return cache;
}

DataCache::Result DataCache::vector(const QString &)
{
    return {};
}

DataCache::Result DataCache::raster(const QString &)
{
    return {};
}

int DataCache::decodeCount() const
{
    return d->decodes;
}

void DataCache::clear() {}

} // namespace mapctl
