#pragma once

#include "MapRectangle.h"

#include <QPointF>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace mapctl {

enum class GeometryKind { None, Point, Line, Polygon };

// A shapefile decoded into memory: immutable once read, shared by every layer
// that shows the file.
struct VectorData
{
    struct Feature
    {
        double minX, minY, maxX, maxY; // bounding box
        quint32 firstPart;             // index into partStarts
        quint32 partCount;
        QPointF anchor;                // where its label belongs
    };

    GeometryKind kind = GeometryKind::None;
    MapRectangle extent;
    std::vector<Feature> features;
    // Part p holds points[partStarts[p] .. partStarts[p + 1]); one extra entry at the end.
    std::vector<quint32> partStarts{0};
    std::vector<QPointF> points;

    // Point layers: every point, from the top of the map down, so that
    // markers are drawn row by row.
    std::vector<QPointF> markers;

    QStringList fieldNames;
    std::vector<QStringList> columns; // columns[field][feature], decoded text

    // The column of the field (exact name first, then ignoring case); -1 if none.
    int fieldIndex(const QString &name) const;
    std::size_t memoryBytes() const;
};

} // namespace mapctl
