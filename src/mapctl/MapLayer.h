#pragma once

#include "MapRectangle.h"
#include "MapSymbol.h"

#include <QRgb>
#include <QString>
#include <memory>

class MapLayers;
class QPainter;
class QRectF;

namespace mapctl {
class ClassColours;
struct LayerState;
}

// One layer of a map: a data file plus how it is drawn. The concrete kinds
// are ShapeLayer ("MapCtl.Maplayer") and ImageLayer ("MapCtl.Imagelayer").
//
// The file is read when it is set (through the process-wide cache of decoded
// files, so a file shown by several maps is read once). A file that cannot be
// read leaves the layer empty: it draws nothing, its Extent() is empty and
// errorText() holds a German message naming the file; the map that holds the
// layer reports that message once through TMap::loadError.
class MapLayer
{
public:
    enum class Kind { Shape, Image };

    virtual ~MapLayer();
    MapLayer(const MapLayer &) = delete;
    MapLayer &operator=(const MapLayer &) = delete;

    Kind kind() const;

    // A shapefile's path without extension, or an image file's full path.
    void setFile(const QString &file);
    QString file() const;
    // The file's base name: the name by which MapLayers::item finds the layer.
    QString name() const;

    void setVisible(bool visible);
    bool visible() const;

    MapSymbol &symbol();
    const MapSymbol &symbol() const;

    // The attribute whose values are drawn as labels (shapefile layers):
    // black text with a light halo at each feature's anchor (a point, the
    // middle of a line, the centre of a polygon's largest ring). A label that
    // would cover one placed before it in the same layer is left out.
    void setLabelField(const QString &field);
    QString labelField() const;

    // Where a label sits relative to its feature's anchor point:
    // 0 to the right of the point, 1 to the left of it, 2 centred on it,
    // 3 centred above it (default). Other values count as 3.
    void setLabelHorzalignment(int alignment);
    int labelHorzalignment() const;

    // The rectangle of the layer's data; empty when nothing could be read.
    // An image without georeferencing reports the rectangle it is stretched
    // over (the union of the vector layers of its map).
    MapRectangle Extent() const;

    // Image layers: the colour of the image at the map point (x, y), with its
    // alpha; 0 (transparent) outside the image, on nodata and for shapefile
    // layers. Read from the image at its full (or read) resolution.
    QRgb colorAt(double x, double y) const;

    // Draws the layer's legend symbol into `box` (painter coordinates), as
    // its features are drawn: a marker for points, a line for lines, a
    // filled and outlined box for polygons. `devicePixelsPerLogicalPixel`
    // sizes it like TMap::renderTo. Nothing for images or unread files.
    void paintSymbol(QPainter &painter, const QRectF &box, qreal devicePixelsPerLogicalPixel) const;

    // Image layers: which classes of the image are hidden and which one is
    // lit up, by colour (see ClassColours). The map's kept picture of the
    // image is recoloured, not read again; printing and pictures drawn with
    // TMap::renderTo show the same. Plain (nothing hidden or lit) at first.
    void setClassColours(const mapctl::ClassColours &colours);
    const mapctl::ClassColours &classColours() const;

    // Empty when the file was read; otherwise the German error message.
    QString errorText() const;

    // The collection that holds the layer, or nullptr.
    MapLayers *collection() const;

    // Internal state shared with the renderer.
    mapctl::LayerState &state();
    const mapctl::LayerState &state() const;

protected:
    explicit MapLayer(Kind kind);

private:
    friend class MapLayers;
    std::unique_ptr<mapctl::LayerState> d;
};
