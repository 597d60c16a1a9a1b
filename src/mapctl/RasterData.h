#pragma once

#include "MapRectangle.h"

#include <QImage>
#include <QVector>
#include <cstddef>
#include <vector>

namespace mapctl {

// A raster image decoded into memory: immutable once read, shared by every
// layer that shows the file.
//
// Classified images (paletted, grey, single band, and colour images of at
// most 255 colours besides transparent pixels: classified maps stored as
// colours) are kept as 8-bit class indices with a colour table and drawn
// with nearest-neighbour sampling; true-colour images (more colours: photos)
// are kept as premultiplied ARGB and drawn smoothly.
// Level 0 holds the image at full resolution, or decimated to a bounded
// number of pixels for very large files; each further level halves the one
// before, so a view reads a level near its own resolution.
struct RasterData
{
    struct Level
    {
        int width = 0;
        int height = 0;
        std::vector<uchar> indices; // classified: width * height class indices
        QImage rgba;                // true colour: Format_ARGB32_Premultiplied
    };

    int fileWidth = 0;  // pixels of the file
    int fileHeight = 0;
    bool georeferenced = false;
    // Map position of the file's pixel grid: x = gt[0] + col * gt[1],
    // y = gt[3] + row * gt[5] (rotation terms are not used).
    double geoTransform[6] = {0, 1, 0, 0, 0, -1};
    MapRectangle extent; // of the georeferenced image, or of its pixel grid

    bool classified = true;
    QVector<QRgb> palette; // 256 premultiplied colours, nodata transparent
    std::vector<Level> levels;

    std::size_t memoryBytes() const;
};

} // namespace mapctl
