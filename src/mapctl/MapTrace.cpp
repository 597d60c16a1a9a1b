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
    m_points = std::move(points);
    m_closed = closed && m_points.size() >= 3;
    m_lastIsCursor = lastIsCursor && !m_points.empty();
    m_labels = std::move(labels);
    changed();
}

void MapTrace::clear()
{
    if (m_points.empty() && m_labels.empty())
        return;
    m_points.clear();
    m_labels.clear();
    m_closed = false;
    m_lastIsCursor = false;
    changed();
}

QRectF MapTrace::labelBox(const Label &label, const OverlayView &view) const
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
    return mapctl::OverlayText::box(label.text, p - QPointF(0, kLabelGap), Qt::AlignHCenter | Qt::AlignBottom);
}

void MapTrace::paint(QPainter &painter, const OverlayView &view) const
{
    if (m_points.empty())
        return;
    QPolygonF line;
    line.reserve(qsizetype(m_points.size()));
    for (const QPointF &p : m_points)
        line << view.toPixel(p.x(), p.y());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_closed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 210, 0, 80));
        painter.drawPolygon(line);
    }
    painter.setBrush(Qt::NoBrush);
    const qsizetype fixed = m_lastIsCursor ? line.size() - 1 : line.size();
    QPolygonF solid = line.mid(0, fixed);
    if (m_closed)
        solid << line.first();
    QPolygonF moving = m_lastIsCursor && line.size() >= 2 ? line.mid(line.size() - 2) : QPolygonF();
    // White halo first, then the line, so that it shows on dark and light.
    for (const QPolygonF *part : {&solid, &moving}) {
        if (part->size() < 2)
            continue;
        painter.setPen(QPen(QColor(255, 255, 255, 220), kLineWidth + 2 * kHalo, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPolyline(*part);
    }
    if (solid.size() >= 2) {
        painter.setPen(QPen(kLineColour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(solid);
    }
    if (moving.size() >= 2) {
        painter.setPen(QPen(kLineColour, kLineWidth, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPolyline(moving);
    }
    painter.setPen(QPen(kLineColour, 1.5));
    painter.setBrush(Qt::white);
    for (qsizetype i = 0; i < fixed; ++i)
        painter.drawEllipse(line.at(i), kVertexRadius, kVertexRadius);
    painter.restore();

    for (const Label &label : m_labels)
        mapctl::OverlayText::draw(painter, label.text, labelBox(label, view));
}

QRectF MapTrace::bounds(const OverlayView &view) const
{
    QRectF r;
    if (!m_points.empty()) {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            const QPointF p = view.toPixel(m_points[i].x(), m_points[i].y());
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
        r = QRectF(QPointF(minX, minY), QPointF(maxX, maxY)).adjusted(-margin, -margin, margin, margin);
    }
    for (const Label &label : m_labels)
        r |= labelBox(label, view).adjusted(-1, -1, 1, 1);
    return r;
}

QRegion MapTrace::area(const OverlayView &view) const
{
    const QRectF limit(-1e6, -1e6, 2e6, 2e6);
    QRegion r;
    const auto add = [&r, &limit](const QRectF &rect) { r += rect.intersected(limit).toAlignedRect(); };
    const double margin = kHalo + kLineWidth + kVertexRadius + 2;
    std::vector<QPointF> line;
    line.reserve(m_points.size() + 1);
    for (const QPointF &p : m_points)
        line.push_back(view.toPixel(p.x(), p.y()));
    if (m_closed) {
        QRectF inside;
        for (const QPointF &p : line)
            inside |= QRectF(p, QSizeF(1, 1));
        add(inside);
        line.push_back(line.front());
    }
    if (line.size() == 1)
        add(QRectF(line.front(), QSizeF()).adjusted(-margin, -margin, margin, margin));
    // Each segment in pieces of about this many pixels, each piece's box.
    constexpr double kPiece = 24.0;
    constexpr int kMostPieces = 64;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        const int pieces = int(std::clamp(std::ceil(QLineF(a, b).length() / kPiece), 1.0, double(kMostPieces)));
        for (int k = 0; k < pieces; ++k) {
            const QPointF p = a + (b - a) * (double(k) / pieces);
            const QPointF q = a + (b - a) * (double(k + 1) / pieces);
            add(QRectF(p, q).normalized().adjusted(-margin, -margin, margin, margin));
        }
    }
    for (const Label &label : m_labels)
        add(labelBox(label, view).adjusted(-1, -1, 1, 1));
    return r;
}
