#pragma once

#include "MapOverlay.h"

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

    const std::vector<QPointF> &points() const { return m_points; }
    const std::vector<Label> &labels() const { return m_labels; }
    bool closed() const { return m_closed; }
    bool lastIsCursor() const { return m_lastIsCursor; }

    // Width of the line in logical pixels (drawn over a white halo).
    static constexpr double kLineWidth = 2.0;

    void paint(QPainter &painter, const OverlayView &view) const override;
    QRectF bounds(const OverlayView &view) const override;
    // Strips along the line, its marks and texts (and the ring's inside when
    // closed): a segment following the mouse paints little of the map again.
    QRegion area(const OverlayView &view) const override;

private:
    QRectF labelBox(const Label &label, const OverlayView &view) const;

    std::vector<QPointF> m_points;
    std::vector<Label> m_labels;
    bool m_closed = false;
    bool m_lastIsCursor = false;
};
