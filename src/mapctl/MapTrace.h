#pragma once

#include "MapOverlay.h"

#include <QRect>
#include <QString>
#include <vector>

// A line of map points drawn over the map, optionally closed into a ring
// (then its area is tinted), with short texts at map points beside it: what
// a measurement shows. The last point may be the moving cursor: the segment
// to it is drawn dashed and gets no vertex mark.
class MapTrace : public MapOverlay
{
public:
    struct Label
    {
        QPointF at;   // map point
        QString text;
        // Where the text sits: above the point (segment lengths), below it
        // (a total at an end of the line), to the right of it, or centred
        // on it (an area).
        enum class Side { Above, Below, Right, Centre } side = Side::Above;
    };

    void set(std::vector<QPointF> points, bool closed, bool lastIsCursor, std::vector<Label> labels);
    void clear();

    const std::vector<QPointF> &points() const { return m_shape.points; }
    const std::vector<Label> &labels() const { return m_shape.labels; }
    bool closed() const { return m_shape.closed; }
    bool lastIsCursor() const { return m_shape.lastIsCursor; }

    // Width of the line in logical pixels (drawn over a white halo).
    static constexpr double kLineWidth = 2.0;

    void paint(QPainter &painter, const OverlayView &view) const override;
    QRectF bounds(const OverlayView &view) const override;
    // Strips along the line, its marks and texts (and the ring's inside when
    // closed): a segment following the mouse paints little of the map again.
    QRegion area(const OverlayView &view) const override;
    // Only the segments, marks and texts that the last change added or
    // took away: while a segment follows the mouse, the rest of the line
    // and its other texts are not painted again.
    QRegion repaintArea(const OverlayView &view, const QRegion &painted) const override;

private:
    // What is drawn, part by part, in map coordinates.
    struct Shape
    {
        std::vector<QPointF> points;
        std::vector<Label> labels;
        bool closed = false;
        bool lastIsCursor = false;
    };
    // One drawn part: a segment (solid or dashed), a point's mark or a text.
    struct Piece
    {
        enum class Kind { Solid, Dashed, Mark, Text } kind;
        QPointF a, b;
        const Label *label = nullptr;
        bool operator==(const Piece &other) const;
    };
    static std::vector<Piece> piecesOf(const Shape &shape);
    static QRectF labelBox(const Label &label, const OverlayView &view);
    static void addArea(std::vector<QRect> &rects, const Piece &piece, const OverlayView &view);

    Shape m_shape;
    Shape m_before; // as it was before the last change
    bool m_hasBefore = false;
};
