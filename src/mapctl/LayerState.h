#pragma once

#include "ClassColours.h"
#include "MapLayer.h"
#include "MapSymbol.h"

#include <QImage>
#include <QString>
#include <memory>

namespace mapctl {

struct VectorData;
struct RasterData;

// What the renderer's picture of a layer depends on besides the view.
struct PictureKey
{
    const void *data = nullptr;
    MapSymbol symbol;
    QString labelField;
    int labelAlignment = 3;
    MapRectangle placement; // where an image without georeferencing is stretched
    quint64 viewSerial = 0;

    bool operator==(const PictureKey &o) const
    {
        return data == o.data && symbol == o.symbol && labelField == o.labelField
            && labelAlignment == o.labelAlignment && placement == o.placement
            && viewSerial == o.viewSerial;
    }
};

// The inside of a MapLayer.
struct LayerState
{
    MapLayer::Kind kind = MapLayer::Kind::Shape;
    QString file;
    QString name;
    bool visible = true;
    MapSymbol symbol;
    QString labelField;
    int labelAlignment = 3;

    std::shared_ptr<const VectorData> vector;
    std::shared_ptr<const RasterData> raster;
    QString error;              // German, empty when read
    bool errorReported = false; // the holding map has reported it

    MapLayers *owner = nullptr;

    // The layer's kept picture and what it was drawn for.
    QImage picture;
    QRect pictureBounds; // the part of the picture that holds anything
    PictureKey pictureKey;
    bool pictureValid = false;
    quint64 pictureSerial = 0; // counts the drawings of the picture

    // Image layers: how their classes are shown. The kept picture is drawn
    // plain; with rules to apply, a recoloured copy of it is what the map
    // composes, made again when the picture or the rules change.
    ClassColours classColours;
    QImage recoloured;
    quint64 recolouredFrom = 0;    // pictureSerial it was made of
    quint64 recolouredSerial = 0;  // counts like pictureSerial
    bool recolouredValid = false;

    // The picture the map composes.
    const QImage &shownPicture() const { return classColours.isPlain() ? picture : recoloured; }

    // A copy to draw from on another thread: the data is shared and never
    // changes; the kept pictures are left out (the map draws into those).
    LayerState drawingCopy() const
    {
        LayerState copy = *this;
        copy.picture = QImage();
        copy.recoloured = QImage();
        copy.owner = nullptr;
        return copy;
    }
};

} // namespace mapctl
