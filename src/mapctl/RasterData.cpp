/*
 * Adds up the bytes a decoded raster occupies, taking the allocated capacity of the index vectors.
 */
#include "RasterData.h"

namespace mapctl {

std::size_t RasterData::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + std::size_t(palette.size()) * sizeof(QRgb);
    for (const Level &level : levels)
        bytes += level.indices.capacity() + std::size_t(level.rgba.sizeInBytes());
    return bytes;
}

} // namespace mapctl
