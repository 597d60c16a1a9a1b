/*
 * Draws a measured line or ring with its texts over the map, and works out how little must be
 * painted again when it changes. set() and clear() keep the shape from before the change beside
 * the new one and then call changed(). For repainting, piecesOf() breaks both shapes into
 * segments, marks and texts; those found in only one of them become small rectangles in addArea(),
 * which unionOf() joins into a region. paint() draws from the current shape alone and skips parts
 * outside the view's dirty region, so the margins used there, in bounds() and in addArea() must
 * agree.
 */
#include "MapTrace.h"

#include "OverlayText.h"

#include <QPainter>
#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHalo = 2.0;        // white on each side of the line
constexpr double kVertexRadius = 3.5;
constexpr double kLabelGap = 5.0;    // between a point and its text

const QColor kLineColour(170, 20, 20);

} // namespace

void MapTrace::set(std::vector<QPointF> points, bool closed, bool lastIsCursor, std::vector<Label> labels)
{
    // Only one earlier shape is kept, so repaintArea() compares with the state just before the
    // latest call.
    m_before = std::move(m_shape);
    m_hasBefore = true;
    m_shape = Shape{};
    m_shape.points = std::move(points);
    // A ring needs three points; with fewer, the line stays open whatever the caller asked for.
    // Likewise an empty line has no cursor point, which lets the code below take one off the point
    // count without going below zero.
    m_shape.closed = closed && m_shape.points.size() >= 3;
    m_shape.lastIsCursor = lastIsCursor && !m_shape.points.empty();
    m_shape.labels = std::move(labels);
    changed();
}

void MapTrace::clear()
{
    // Nothing was shown, so `m_before` stays as it is and no repaint is asked for.
    if (m_shape.points.empty() && m_shape.labels.empty())
        return;
    m_before = std::move(m_shape);
    m_hasBefore = true;
    m_shape = Shape{};
    changed();
}

bool MapTrace::Piece::operator==(const Piece &other) const
{
    // Direction counts too: a segment from a to b is not equal to one from b to a.
    if (kind != other.kind || a != other.a || b != other.b)
        return false;
    if (kind != Kind::Text)
        return true;
    // Compared by content, since pieces of two shapes point to different Label objects even when
    // the text is the same. piecesOf() sets the pointer for each Text piece, so it is not null
    // here.
    return label->at == other.label->at && label->text == other.label->text && label->side == other.label->side;
}

std::vector<MapTrace::Piece> MapTrace::piecesOf(const Shape &shape)
{
    std::vector<Piece> pieces;
    const std::size_t n = shape.points.size();
    // Points before this index are fixed. With four points, the last being the cursor, it is 3:
    // the first two segments are solid, the third is dashed.
    const std::size_t fixed = shape.lastIsCursor ? n - 1 : n;
    for (std::size_t i = 1; i < n; ++i)
        pieces.push_back(Piece{i < fixed ? Piece::Kind::Solid : Piece::Kind::Dashed, shape.points[i - 1],
                               shape.points[i], nullptr});
    if (shape.closed && n >= 2)
        pieces.push_back(Piece{Piece::Kind::Solid, shape.points.back(), shape.points.front(), nullptr});
    for (std::size_t i = 0; i < n; ++i) {
        const bool marked = i < fixed;
        // The cursor's point has no mark but still gets a piece of zero length, so that its
        // surroundings are painted again when it moves.
        pieces.push_back(Piece{marked ? Piece::Kind::Mark : Piece::Kind::Dashed, shape.points[i], shape.points[i],
                               nullptr});
    }
    // The piece points into `shape.labels`, so the shape must outlive the pieces and stay
    // unchanged while they are used.
    for (const Label &label : shape.labels)
        pieces.push_back(Piece{Piece::Kind::Text, label.at, label.at, &label});
    return pieces;
}

QRectF MapTrace::labelBox(const Label &label, const OverlayView &view)
{
    const QPointF p = view.toPixel(label.at.x(), label.at.y());
    switch (label.side) {
    case Label::Side::Below:
        return mapctl::OverlayText::box(label.text, p + QPointF(0, kLabelGap + 2), Qt::AlignHCenter | Qt::AlignTop);
    case Label::Side::Right:
        return mapctl::OverlayText::box(label.text, p + QPointF(kLabelGap + 2, 0), Qt::AlignLeft | Qt::AlignVCenter);
    case Label::Side::Centre:
        return mapctl::OverlayText::box(label.text, p, Qt::AlignCenter);
    case Label::Side::Above:
        break;
    }
    // Reached for Above, and the fallback for any other value. The text's bottom edge sits 5
    // pixels over the point.
    return mapctl::OverlayText::box(label.text, p - QPointF(0, kLabelGap), Qt::AlignHCenter | Qt::AlignBottom);
}

void MapTrace::paint(QPainter &painter, const OverlayView &view) const
{
    if (m_shape.points.empty())
        return;
    QPolygonF line;
    line.reserve(qsizetype(m_shape.points.size()));
    for (const QPointF &p : m_shape.points)
        line << view.toPixel(p.x(), p.y());
    // 2 + 2 + 3.5 + 2 = 9.5 pixels, more than the halo (3 from the line's middle) or a mark with
    // its rim (4.25) reaches. A thicker line or larger mark must still fit within it.
    const double margin = kHalo + kLineWidth + kVertexRadius + 2;
    // Parts wholly outside what this paint renews are left out.
    const auto touches = [&view, margin](const QPolygonF &part) {
        // Fewer than two points make no line: with one fixed point and the cursor, only the dashed
        // part is drawn.
        return part.size() >= 2 && view.touches(part.boundingRect().adjusted(-margin, -margin, margin, margin));
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The tint goes first, so that line, marks and texts lie on top of it.
    if (m_shape.closed && view.touches(line.boundingRect())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 210, 0, 80));
        painter.drawPolygon(line);
    }
    painter.setBrush(Qt::NoBrush);
    const qsizetype fixed = m_shape.lastIsCursor ? line.size() - 1 : line.size();
    QPolygonF solid = line.mid(0, fixed);
    if (m_shape.closed)
        solid << line.first();
    // The last fixed point and the cursor; empty when the cursor is the only point.
    QPolygonF moving = m_shape.lastIsCursor && line.size() >= 2 ? line.mid(line.size() - 2) : QPolygonF();
    const bool drawSolid = touches(solid);
    const bool drawMoving = touches(moving);
    // White halo first, then the line, so that it shows on dark and light.
    for (const QPolygonF *part : {drawSolid ? &solid : nullptr, drawMoving ? &moving : nullptr}) {
        if (!part)
            continue;
        // Both halos are drawn before either coloured line, or the dashed part's halo would cover
        // the end of the solid line where they meet.
        painter.setPen(QPen(QColor(255, 255, 255, 220), kLineWidth + 2 * kHalo, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPolyline(*part);
    }
    if (drawSolid) {
        painter.setPen(QPen(kLineColour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(solid);
    }
    if (drawMoving) {
        // Flat caps keep the gaps open; round ones would lengthen each dash by half the line width
        // at both ends.
        painter.setPen(QPen(kLineColour, kLineWidth, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPolyline(moving);
    }
    painter.setPen(QPen(kLineColour, 1.5));
    painter.setBrush(Qt::white);
    // Stops before the cursor's point. The filled marks come after the lines and so cover the
    // joints.
    for (qsizetype i = 0; i < fixed; ++i) {
        const QPointF at = line.at(i);
        if (view.touches(QRectF(at, QSizeF()).adjusted(-margin, -margin, margin, margin)))
            painter.drawEllipse(at, kVertexRadius, kVertexRadius);
    }
    painter.restore();

    for (const Label &label : m_shape.labels) {
        const QRectF box = labelBox(label, view);
        if (view.touches(box.adjusted(-1, -1, 1, 1)))
            mapctl::OverlayText::draw(painter, label.text, box);
    }
}

QRectF MapTrace::bounds(const OverlayView &view) const
{
    QRectF r;
    if (!m_shape.points.empty()) {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (std::size_t i = 0; i < m_shape.points.size(); ++i) {
            const QPointF p = view.toPixel(m_shape.points[i].x(), m_shape.points[i].y());
            // Starting from the first point rather than from zero keeps the widget's corner out of
            // the box.
            if (i == 0) {
                minX = maxX = p.x();
                minY = maxY = p.y();
            }
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        const double margin = kHalo + kLineWidth + kVertexRadius + 2;
        // The margin also gives a single point an area: at (50, 50) the box runs from 40.5 to 59.5
        // both ways.
        r = QRectF(QPointF(minX, minY), QPointF(maxX, maxY)).adjusted(-margin, -margin, margin, margin);
    }
    for (const Label &label : m_shape.labels)
        r |= labelBox(label, view).adjusted(-1, -1, 1, 1);
    return r;
}

void MapTrace::addArea(std::vector<QRect> &rects, const Piece &piece, const OverlayView &view)
{
    const QRectF limit(-1e6, -1e6, 2e6, 2e6);
    // Cut to the limit before rounding, as a point far outside a zoomed-in view could exceed what
    // whole-number pixels can hold.
    const auto add = [&rects, &limit](const QRectF &rect) { rects.push_back(rect.intersected(limit).toAlignedRect()); };
    const double margin = kHalo + kLineWidth + kVertexRadius + 2;
    if (piece.kind == Piece::Kind::Text) {
        add(labelBox(*piece.label, view).adjusted(-1, -1, 1, 1));
        return;
    }
    const QPointF a = view.toPixel(piece.a.x(), piece.a.y());
    const QPointF b = view.toPixel(piece.b.x(), piece.b.y());
    // A segment in pieces of about this many pixels, each piece's box.
    constexpr double kPiece = 24.0;
    // Bounds the number of rectangles for one segment. Beyond 64 * 24 = 1536 pixels the parts grow
    // longer instead of more numerous.
    constexpr int kMostPieces = 64;
    // One box around a slanting segment would cover much map the line never crosses; short parts
    // follow it closely. 100 pixels make 5 parts of 20. A mark has length 0 and is raised to one
    // part, so it still gets its box.
    const int parts = int(std::clamp(std::ceil(QLineF(a, b).length() / kPiece), 1.0, double(kMostPieces)));
    for (int k = 0; k < parts; ++k) {
        const QPointF p = a + (b - a) * (double(k) / parts);
        const QPointF q = a + (b - a) * (double(k + 1) / parts);
        // Normalized because q may lie left of or above p, and the margin would shrink a rectangle
        // of negative size.
        add(QRectF(p, q).normalized().adjusted(-margin, -margin, margin, margin));
    }
}

namespace {

// The union of many rectangles, taken in pairs, then pairs of those, and so
// on: each rectangle added one by one to a growing region costs time in the
// size of that region.
QRegion unionOf(const std::vector<QRect> &rects)
{
    std::vector<QRegion> parts(rects.begin(), rects.end());
    while (parts.size() > 1) {
        std::size_t kept = 0;
        // Works in place: `kept` never passes `i`, so no region is overwritten before it is read.
        // An odd last one is carried over, so 5 regions become 3, then 2, then 1.
        for (std::size_t i = 0; i < parts.size(); i += 2)
            parts[kept++] = i + 1 < parts.size() ? parts[i].united(parts[i + 1]) : parts[i];
        parts.resize(kept);
    }
    return parts.empty() ? QRegion() : parts.front();
}

} // namespace

QRegion MapTrace::area(const OverlayView &view) const
{
    std::vector<QRect> rects;
    if (m_shape.closed) {
        // Each point counts as a one-pixel rectangle, because QRectF leaves a rectangle of no size
        // out of a union. The whole box is needed since the tint fills the ring, not just its
        // edge.
        QRectF inside;
        for (const QPointF &p : m_shape.points)
            inside |= QRectF(view.toPixel(p.x(), p.y()), QSizeF(1, 1));
        rects.push_back(inside.intersected(QRectF(-1e6, -1e6, 2e6, 2e6)).toAlignedRect());
    }
    for (const Piece &piece : piecesOf(m_shape))
        addArea(rects, piece, view);
    return unionOf(rects);
}

QRegion MapTrace::repaintArea(const OverlayView &view, const QRegion &painted) const
{
    // The whole of it where it was never painted in this map, or where the
    // tinted inside of a ring may have changed.
    if (!m_hasBefore || painted.isEmpty() || m_shape.closed || m_before.closed)
        return MapOverlay::repaintArea(view, painted);
    // Both shapes are placed with the same `view`, so this gives where the old parts lie in it,
    // not where an earlier view had them.
    const std::vector<Piece> before = piecesOf(m_before);
    const std::vector<Piece> now = piecesOf(m_shape);
    std::vector<QRect> rects;
    const auto addMissing = [&rects, &view](const std::vector<Piece> &from, const std::vector<Piece> &in) {
        // Each piece is searched for in the whole other list, so the time grows with the product
        // of the two counts.
        for (const Piece &piece : from)
            if (std::find(in.begin(), in.end(), piece) == in.end())
                addArea(rects, piece, view);
    };
    // Parts that went must be wiped and parts that came must be drawn, hence both directions. When
    // the cursor moves, the old and new dashed segments and cursor points differ, while the fixed
    // segments match and are left out. A dashed segment that becomes solid differs in kind and
    // counts in both.
    addMissing(before, now);
    addMissing(now, before);
    return unionOf(rects);
}
