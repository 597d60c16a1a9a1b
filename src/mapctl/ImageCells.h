#pragma once

#include <QHash>
#include <QRgb>
#include <memory>

class MapLayer;

namespace mapctl {

struct RasterData;

// The cells of an image layer's image, for counting them by colour. It
// shares the decoded image, which never changes once read, so a copy may be
// counted on any thread while the layer is drawn or even deleted.
//
// The cells are those of the image as read: the file's own grid, or the
// decimated grid of a file too large to hold whole (cellWidth() and
// cellHeight() then grow alike, so areas still add up).
class ImageCells
{
public:
    ImageCells() = default;
    // The image of `layer`; empty for shapefile layers and unreadable files.
    explicit ImageCells(const MapLayer &layer);

    bool isEmpty() const;
    // The image carries a geotransform (GeoTIFF tags or a world file).
    bool georeferenced() const;
    // Size of one counted cell in map units (of the georeference; 0 when
    // the image has none).
    double cellWidth() const;
    double cellHeight() const;
    qint64 cellCount() const;

    // How many cells have each colour: unpremultiplied ARGB, so opaque
    // colours have alpha 255; every fully transparent cell (no data) counts
    // under 0.
    QHash<QRgb, qint64> colourCounts() const;

private:
    std::shared_ptr<const RasterData> m_data;
};

} // namespace mapctl
