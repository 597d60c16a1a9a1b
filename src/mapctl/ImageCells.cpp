/*
 * Tells the size and number of the cells of a layer's raster and how often each colour occurs in
 * it. The constructor keeps the raster only if its first level has cells, and the methods that
 * read levels.front() rely on that. Without a raster the sizes and the cell count are zero and the
 * colour counts empty.
 */
#include "ImageCells.h"

#include "LayerState.h"
#include "MapLayer.h"
#include "RasterData.h"

#include <array>
#include <cmath>

namespace mapctl {

ImageCells::ImageCells(const MapLayer &layer)
{
    const LayerState &s = layer.state();
    if (s.raster && !s.raster->levels.empty() && s.raster->levels.front().width > 0
        && s.raster->levels.front().height > 0)
        m_data = s.raster;
}

bool ImageCells::isEmpty() const
{
    return !m_data;
}

bool ImageCells::georeferenced() const
{
    return m_data && m_data->georeferenced;
}

double ImageCells::cellWidth() const
{
    if (!georeferenced())
        return 0.0;
    const RasterData::Level &level = m_data->levels.front();
    // The level may be coarser than the file: 4000 file columns of 0.5 units held in 1000 cells
    // give a width of 2.
    return std::abs(m_data->geoTransform[1]) * m_data->fileWidth / level.width;
}

double ImageCells::cellHeight() const
{
    if (!georeferenced())
        return 0.0;
    const RasterData::Level &level = m_data->levels.front();
    // This term is negative in north-up images, whose rows run southwards.
    return std::abs(m_data->geoTransform[5]) * m_data->fileHeight / level.height;
}

qint64 ImageCells::cellCount() const
{
    if (!m_data)
        return 0;
    const RasterData::Level &level = m_data->levels.front();
    // Widened before multiplying: 50000 x 50000 cells would overflow an int.
    return qint64(level.width) * qint64(level.height);
}

namespace {

// Fully transparent cells all count under the one key 0.
QRgb counted(QRgb premultiplied)
{
    return qAlpha(premultiplied) == 0 ? 0u : qUnpremultiply(premultiplied);
}

} // namespace

QHash<QRgb, qint64> ImageCells::colourCounts() const
{
    QHash<QRgb, qint64> counts;
    if (!m_data)
        return counts;
    const RasterData::Level &level = m_data->levels.front();
    const std::size_t n = std::size_t(level.width) * std::size_t(level.height);
    if (m_data->classified) {
        // A histogram of the class indices, four running side by side so
        // that neighbouring cells of one class do not wait on each other.
        std::array<std::array<qint64, 256>, 4> histogram{};
        const uchar *cells = level.indices.data();
        std::size_t i = 0;
        // With n = 10 this loop takes cells 0 to 7 and the next one cells 8 and 9.
        for (; i + 4 <= n; i += 4) {
            ++histogram[0][cells[i]];
            ++histogram[1][cells[i + 1]];
            ++histogram[2][cells[i + 2]];
            ++histogram[3][cells[i + 3]];
        }
        for (; i < n; ++i)
            ++histogram[0][cells[i]];
        for (int index = 0; index < 256; ++index) {
            const qint64 total = histogram[0][index] + histogram[1][index] + histogram[2][index] + histogram[3][index];
            if (total == 0)
                continue;
            // Added rather than set, since several classes may share a colour.
            counts[counted(m_data->palette.value(index))] += total;
        }
        return counts;
    }
    // True colour: neighbouring cells mostly share their colour, so a run
    // is counted before it is looked up.
    for (int y = 0; y < level.height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(level.rgba.constScanLine(y));
        // The length starts at 0 because the first cell is compared with itself and counted in the
        // loop. For a row A A B, A gets 2 at the third cell and B gets 1 after the loop.
        QRgb run = row[0];
        qint64 length = 0;
        for (int x = 0; x < level.width; ++x) {
            if (row[x] == run) {
                ++length;
                continue;
            }
            counts[counted(run)] += length;
            run = row[x];
            length = 1;
        }
        counts[counted(run)] += length;
    }
    return counts;
}

} // namespace mapctl
