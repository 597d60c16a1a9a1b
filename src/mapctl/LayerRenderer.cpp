#include "LayerRenderer.h"

#include "CoverageMask.h"
#include "DrawingBands.h"
#include "LabelPlacer.h"
#include "LayerState.h"
#include "MapView.h"
#include "PixelBlend.h"
#include "RasterData.h"
#include "SegmentClip.h"
#include "ThickLinePainter.h"
#include "ThinLinePainter.h"
#include "VectorData.h"

#include <QPainter>
#include <QPainterPath>
#include <QSemaphore>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace mapctl {

namespace {

// The part of a layer one call draws: the features within the rows top to
// bottom (the whole picture, or one band of it drawn on a thread of its
// own), and the labels or not. Labels are placed over the whole picture at
// once, after every band of the features is drawn.
struct Rows
{
    int top = 0;
    int bottom = std::numeric_limits<int>::max();
    bool features = true;
    bool labels = true;
    // Where the labels go when they are only chosen, to be stamped later;
    // none: drawn at once.
    std::vector<LabelStamp> *chosen = nullptr;

    // The labels of the whole picture chosen into `into`, no pixel drawn.
    static Rows choosingLabels(std::vector<LabelStamp> &into)
    {
        Rows rows;
        rows.features = false;
        rows.chosen = &into;
        return rows;
    }

    bool whole(int height) const { return top <= 0 && bottom >= height - 1; }
    QRect of(const QRect &area) const
    {
        return area & QRect(QPoint(area.left(), std::max(top, area.top())),
                            QPoint(area.right(), std::min(bottom, area.bottom())));
    }
};

QColor colourOf(int windowsColour)
{
    return QColor(windowsColour & 0xff, (windowsColour >> 8) & 0xff, (windowsColour >> 16) & 0xff);
}

int clampedSize(int size)
{
    return std::clamp(size, 1, 64);
}

// ------------------------------------------------------------------ raster

// The map position of the image's pixel grid for this drawing.
void gridOf(const RasterData &data, const MapRectangle &placement, double gt[6])
{
    std::copy(data.geoTransform, data.geoTransform + 6, gt);
    if (!data.georeferenced && !placement.isEmpty()) {
        gt[0] = placement.left;
        gt[1] = placement.width / data.fileWidth;
        gt[3] = placement.top;
        gt[5] = -placement.height / data.fileHeight;
    }
}

// The coarsest level that still has at least one pixel per screen pixel.
std::size_t levelFor(const RasterData &data, const double gt[6], double scale)
{
    const double filePixelsPerScreenPixel = std::min(scale / std::abs(gt[1]), scale / std::abs(gt[5]));
    std::size_t best = 0;
    for (std::size_t i = 0; i < data.levels.size(); ++i) {
        const double step = double(data.fileWidth) / data.levels[i].width;
        if (step <= std::max(1.0, filePixelsPerScreenPixel))
            best = i;
    }
    return best;
}

// Each device pixel of `picture` takes the level pixel under its centre:
// `columnAt(px)` and `rowAt(py)` are the level column and row there (in
// double, anywhere), `rowColours(r)` gives the colour of column c in level
// row r. With `over`, the colours are laid over what the picture shows (a
// transparent one leaves it as it is); otherwise they replace it. Returns
// the device pixels drawn on.
template <typename ColumnAt, typename RowAt, typename RowColours>
QRect sampleUnderCentres(QImage &picture, int levelWidth, int levelHeight, ColumnAt columnAt, RowAt rowAt,
                         RowColours rowColours, bool over, const Rows &rows)
{
    const int W = picture.width(), H = picture.height();
    std::vector<int> columns(std::size_t(W), -1);
    int x0 = W, x1 = -1;
    for (int px = 0; px < W; ++px) {
        const double c = std::floor(columnAt(px));
        if (c >= 0.0 && c < levelWidth) {
            columns[std::size_t(px)] = int(c);
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
        }
    }
    if (x1 < x0)
        return QRect();
    int y0 = H, y1 = -1;
    for (int py = std::max(0, rows.top), last = std::min(H - 1, rows.bottom); py <= last; ++py) {
        const double r = std::floor(rowAt(py));
        if (!(r >= 0.0 && r < levelHeight))
            continue;
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
        const auto colourOf = rowColours(int(r));
        auto *dst = reinterpret_cast<QRgb *>(picture.scanLine(py));
        for (int px = x0; px <= x1; ++px) {
            const int c = columns[std::size_t(px)];
            if (c < 0)
                continue;
            const QRgb colour = colourOf(c);
            if (!over) {
                dst[px] = colour;
                continue;
            }
            const quint32 a = colour >> 24;
            if (a == 255)
                dst[px] = colour;
            else if (a != 0)
                dst[px] = colour + byteMul(dst[px], 255 - a);
        }
    }
    if (y1 < y0)
        return QRect();
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Into a picture, each pixel takes the class colour under its centre.
QRect renderClassified(const RasterData &data, const double gt[6], const MapView &view, QImage &picture, bool over,
                       const QRgb *palette, const Rows &rows)
{
    const RasterData::Level &level = data.levels[levelFor(data, gt, view.scale)];
    const double toLevelX = double(level.width) / data.fileWidth;
    const double toLevelY = double(level.height) / data.fileHeight;
    return sampleUnderCentres(
        picture, level.width, level.height,
        [&](int px) { return (view.extent.left + (px + 0.5) * view.scale - gt[0]) / gt[1] * toLevelX; },
        [&](int py) { return (view.extent.top - (py + 0.5) * view.scale - gt[3]) / gt[5] * toLevelY; },
        [&](int r) {
            const uchar *src = level.indices.data() + std::size_t(r) * std::size_t(level.width);
            return [src, palette](int c) { return palette[src[c]]; };
        },
        over, rows);
}

// Beyond this many device pixels to a level pixel the picture is sampled
// pixel by pixel: smoothing shows nothing more at that size, and the
// painter's own arithmetic is not made for such factors.
constexpr double kMaxPaintedMagnification = 4096.0;

// The device pixels of the rectangle x0..x1, y0..y1 (device coordinates in
// double, any order, possibly far beyond int) that lie in the picture.
QRect devicePixels(double x0, double y0, double x1, double y1, const QRect &picture)
{
    if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1))
        return QRect();
    const double left = std::max(double(picture.left()), std::floor(std::min(x0, x1)));
    const double right = std::min(double(picture.right()), std::ceil(std::max(x0, x1)));
    const double top = std::max(double(picture.top()), std::floor(std::min(y0, y1)));
    const double bottom = std::min(double(picture.bottom()), std::ceil(std::max(y0, y1)));
    if (right < left || bottom < top)
        return QRect();
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

// Where the level of an image that suits the view lies in it: the size of a
// level pixel in map units, the transform from level pixels to device
// pixels, and the part of the level the view shows (in level pixels,
// clamped to the level in double; at least one pixel when the view lies
// within one). Nothing when the numbers are not usable or nothing shows.
struct LevelInView
{
    const RasterData::Level *level = nullptr;
    double sx = 0.0, sy = 0.0; // level pixel (c, r) covers map x gt0 + c * sx ..., y gt3 + r * sy ...
    QTransform toDevice;
    double c0 = 0.0, c1 = 0.0, r0 = 0.0, r1 = 0.0;
};

std::optional<LevelInView> levelInView(const RasterData &data, const double gt[6], const MapView &view)
{
    LevelInView l;
    l.level = &data.levels[levelFor(data, gt, view.scale)];
    l.sx = gt[1] * data.fileWidth / l.level->width;
    l.sy = gt[5] * data.fileHeight / l.level->height;
    if (!std::isfinite(l.sx) || !std::isfinite(l.sy) || l.sx == 0.0 || l.sy == 0.0)
        return std::nullopt;
    const double cA = (view.extent.left - gt[0]) / l.sx;
    const double cB = (view.extent.right() - gt[0]) / l.sx;
    const double rA = (view.extent.top - gt[3]) / l.sy;
    const double rB = (view.extent.bottom() - gt[3]) / l.sy;
    if (std::isnan(cA) || std::isnan(cB) || std::isnan(rA) || std::isnan(rB))
        return std::nullopt;
    const double cLow = std::floor(std::min(cA, cB)), rLow = std::floor(std::min(rA, rB));
    l.c0 = std::max(0.0, cLow);
    l.c1 = std::min(double(l.level->width), std::max(cLow + 1.0, std::ceil(std::max(cA, cB))));
    l.r0 = std::max(0.0, rLow);
    l.r1 = std::min(double(l.level->height), std::max(rLow + 1.0, std::ceil(std::max(rA, rB))));
    if (l.c1 <= l.c0 || l.r1 <= l.r0)
        return std::nullopt;
    l.toDevice = QTransform(l.sx / view.scale, 0.0, 0.0, -l.sy / view.scale, (gt[0] - view.extent.left) / view.scale,
                            (view.extent.top - gt[3]) / view.scale);
    return l;
}

// The part `source` of a true-colour level with the class rules applied, as
// a picture placed at the part's own position (its offset says where), so
// that it is drawn like the level itself; the level when there are none.
QImage recolouredPart(const QImage &level, const QRectF &source, const ClassColours *colours)
{
    if (!colours)
        return level;
    const QRect part = source.toAlignedRect() & level.rect();
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    const QImage in = level.copy(part);
    colours->recolour(in, out, out.rect());
    out.setOffset(part.topLeft());
    return out;
}

QRect renderColour(const RasterData &data, const double gt[6], const MapView &view, QImage &picture, bool over,
                   const ClassColours *colours, const Rows &rows)
{
    const std::optional<LevelInView> l = levelInView(data, gt, view);
    if (!l)
        return QRect();
    const RasterData::Level &level = *l->level;
    const double sx = l->sx, sy = l->sy;
    if (std::abs(sx) / view.scale > kMaxPaintedMagnification
        || std::abs(sy) / view.scale > kMaxPaintedMagnification) {
        // Each device pixel takes the level pixel under its centre.
        return sampleUnderCentres(
            picture, level.width, level.height,
            [&](int px) { return (view.extent.left + (px + 0.5) * view.scale - gt[0]) / sx; },
            [&](int py) { return (view.extent.top - (py + 0.5) * view.scale - gt[3]) / sy; },
            [&](int r) {
                const auto *src = reinterpret_cast<const QRgb *>(level.rgba.constScanLine(r));
                return [src, colours](int c) { return colours ? colours->apply(src[c]) : src[c]; };
            },
            over, rows);
    }

    const QRectF source(l->c0, l->r0, l->c1 - l->c0, l->r1 - l->r0);
    const QRectF onDevice = l->toDevice.mapRect(source);
    const QRect drawn = devicePixels(onDevice.left(), onDevice.top(), onDevice.right(), onDevice.bottom(),
                                     picture.rect());
    if (drawn.isEmpty())
        return QRect();
    const QImage shown = recolouredPart(level.rgba, source, colours);
    QPainter p(&picture);
    if (!rows.whole(picture.height()))
        p.setClipRect(rows.of(picture.rect()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(l->toDevice);
    p.drawImage(source.topLeft(), shown, source.translated(-shown.offset()));
    return drawn.adjusted(-1, -1, 1, 1) & picture.rect();
}

// Draws a true-colour image smoothly through `p`, whose coordinates are the
// view's device pixels (printer, PDF, SVG: the image keeps its own pixels).
void paintColour(const RasterData &data, const double gt[6], const MapView &view, QPainter &p,
                 const ClassColours *colours)
{
    const std::optional<LevelInView> l = levelInView(data, gt, view);
    if (!l)
        return;
    const QRectF source(l->c0, l->r0, l->c1 - l->c0, l->r1 - l->r0);
    const QImage shown = recolouredPart(l->level->rgba, source, colours);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(l->toDevice, true);
    p.drawImage(source.topLeft(), shown, source.translated(-shown.offset()));
    p.restore();
}

// Draws a classified image through a painter at the image's own resolution:
// the visible part of the level that has at least one pixel per device pixel,
// as an indexed image, scaled without smoothing so that no blended colour
// appears (a PDF or SVG keeps it as one embedded image).
void paintClassified(const RasterData &data, const double gt[6], const MapView &view, QPainter &p,
                     const QVector<QRgb> &palette)
{
    const std::optional<LevelInView> l = levelInView(data, gt, view);
    if (!l)
        return;
    const RasterData::Level &level = *l->level;
    const int c0 = int(l->c0), c1 = int(l->c1), r0 = int(l->r0), r1 = int(l->r1);
    QImage part(c1 - c0, r1 - r0, QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256 && i < palette.size(); ++i)
        table[i] = qUnpremultiply(palette[i]);
    part.setColorTable(table);
    for (int r = r0; r < r1; ++r)
        std::copy_n(level.indices.data() + std::size_t(r) * std::size_t(level.width) + std::size_t(c0),
                    c1 - c0, part.scanLine(r - r0));
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setTransform(l->toDevice, true);
    p.drawImage(QPointF(c0, r0), part);
    p.restore();
}

// ------------------------------------------------------------------ vector

// Lines and rings far outside the picture are cut at this margin (in map
// units), so that the painter never sees huge coordinates when the map is
// zoomed far in.
class Clipper
{
public:
    explicit Clipper(const QRectF &guard) : m_guard(guard) {}

    bool inside(const QRectF &box) const { return m_guard.contains(box); }

    // Cuts a polyline into the pieces inside the guard rectangle.
    void clipLine(const std::vector<QPointF> &in, std::vector<std::vector<QPointF>> &out) const
    {
        std::vector<QPointF> current;
        for (std::size_t i = 1; i < in.size(); ++i) {
            QPointF a = in[i - 1], b = in[i];
            if (!clipSegment(a, b, m_guard)) {
                flush(current, out);
                continue;
            }
            if (current.empty() || current.back() != a) {
                flush(current, out);
                current.push_back(a);
            }
            current.push_back(b);
            if (b != in[i])
                flush(current, out);
        }
        flush(current, out);
    }

    // Cuts a ring to the guard rectangle (Sutherland-Hodgman).
    std::vector<QPointF> clipRing(const std::vector<QPointF> &ring) const
    {
        std::vector<QPointF> poly = ring;
        for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
            std::vector<QPointF> next;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const QPointF &cur = poly[i];
                const QPointF &prev = poly[(i + poly.size() - 1) % poly.size()];
                const bool curIn = in(cur, edge), prevIn = in(prev, edge);
                if (curIn) {
                    if (!prevIn)
                        next.push_back(cross(prev, cur, edge));
                    next.push_back(cur);
                } else if (prevIn) {
                    next.push_back(cross(prev, cur, edge));
                }
            }
            poly.swap(next);
        }
        return poly;
    }

private:
    static void flush(std::vector<QPointF> &current, std::vector<std::vector<QPointF>> &out)
    {
        if (current.size() >= 2)
            out.push_back(current);
        current.clear();
    }

    bool in(const QPointF &p, int edge) const
    {
        switch (edge) {
        case 0: return p.x() >= m_guard.left();
        case 1: return p.x() <= m_guard.right();
        case 2: return p.y() >= m_guard.top();
        default: return p.y() <= m_guard.bottom();
        }
    }

    // Where a-b crosses the edge; halved coordinates keep the differences
    // of far vertices finite.
    QPointF cross(const QPointF &a, const QPointF &b, int edge) const
    {
        const double dx = 0.5 * b.x() - 0.5 * a.x(), dy = 0.5 * b.y() - 0.5 * a.y();
        double t = 0.0;
        switch (edge) {
        case 0: t = (0.5 * m_guard.left() - 0.5 * a.x()) / dx; break;
        case 1: t = (0.5 * m_guard.right() - 0.5 * a.x()) / dx; break;
        case 2: t = (0.5 * m_guard.top() - 0.5 * a.y()) / dy; break;
        default: t = (0.5 * m_guard.bottom() - 0.5 * a.y()) / dy; break;
        }
        const QPointF p = pointBetween(a, b, std::clamp(t, 0.0, 1.0));
        // The crossing lies on the edge; rounding must not put it outside.
        switch (edge) {
        case 0: return QPointF(m_guard.left(), p.y());
        case 1: return QPointF(m_guard.right(), p.y());
        case 2: return QPointF(p.x(), m_guard.top());
        default: return QPointF(p.x(), m_guard.bottom());
        }
    }

    QRectF m_guard;
};

// Transforms a part to pixels and leaves out what would not show: vertices
// within a pixel of the one kept before, and runs of vertices that stay
// within half a pixel of the straight line that replaces them. The first and
// last vertices are always kept.
void toPixels(const MapView &view, const QPointF *pts, int n, std::vector<QPointF> &out)
{
    out.clear();
    const double left = view.extent.left, top = view.extent.top, inv = 1.0 / view.scale;
    for (int i = 0; i < n; ++i) {
        const QPointF p((pts[i].x() - left) * inv, (top - pts[i].y()) * inv);
        if (!isFinitePoint(p))
            continue; // beyond the range of double at this scale
        if (!out.empty() && i + 1 < n && std::abs(p.x() - out.back().x()) < 1.0
            && std::abs(p.y() - out.back().y()) < 1.0)
            continue;
        out.push_back(p);
    }
    if (out.size() > 2) {
        // The last vertex replaces a kept one that lies within its pixel.
        const QPointF &a = out[out.size() - 2], &b = out.back();
        if (std::abs(a.x() - b.x()) < 1.0 && std::abs(a.y() - b.y()) < 1.0)
            out.erase(out.end() - 2);
    }
    if (out.size() < 3)
        return;

    constexpr double kTolerance2 = 0.25; // half a pixel, squared
    constexpr std::size_t kWindow = 24;  // longest run replaced by one line
    auto within = [](const QPointF &a, const QPointF &b, const QPointF &p) {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double px = p.x() - a.x(), py = p.y() - a.y();
        const double len2 = dx * dx + dy * dy;
        const double dot = px * dx + py * dy;
        if (dot <= 0.0 || len2 == 0.0)
            return px * px + py * py <= kTolerance2;
        if (dot >= len2) {
            const double qx = p.x() - b.x(), qy = p.y() - b.y();
            return qx * qx + qy * qy <= kTolerance2;
        }
        const double cross = dx * py - dy * px;
        return cross * cross <= kTolerance2 * len2;
    };
    std::size_t kept = 1;  // out[0] stays
    std::size_t anchor = 0;
    for (std::size_t k = 2; k < out.size(); ++k) {
        bool straight = k - anchor <= kWindow;
        for (std::size_t j = anchor + 1; straight && j < k; ++j)
            straight = within(out[anchor], out[k], out[j]);
        if (!straight) {
            anchor = k - 1;
            out[kept++] = out[anchor];
        }
    }
    out[kept++] = out.back();
    out.resize(kept);
}

// Draws a marker of `symbol` filling `r` (device pixels); `ratio` is device
// pixels per logical pixel.
void drawMarker(QPainter &p, const MapSymbol &symbol, const QRectF &r, qreal ratio)
{
    const double size = r.width() - ratio;
    p.setPen(QPen(QColor(60, 60, 60), ratio));
    p.setBrush(colourOf(symbol.color));
    const QPointF c = r.center();
    switch (symbol.style) {
    case 1:
        p.drawRect(r);
        break;
    case 2: {
        const QPointF tri[3] = {QPointF(c.x(), r.top()), r.bottomRight(), r.bottomLeft()};
        p.drawPolygon(tri, 3);
        break;
    }
    case 3:
        p.setPen(QPen(colourOf(symbol.color), std::max(ratio, size / 3.0)));
        p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
        p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
        break;
    default:
        p.drawEllipse(r);
        break;
    }
}

// Device pixels of a marker's side for `symbol` at `ratio`.
double markerSide(const MapSymbol &symbol, qreal ratio)
{
    return (clampedSize(symbol.size) + 1.0) * ratio;
}

// A marker picture, drawn once per symbol and stamped at every point.
QImage markerOf(const MapSymbol &symbol, qreal ratio)
{
    const double side = markerSide(symbol, ratio);
    const int pad = int(std::ceil(1.5 * ratio));
    int extent = int(std::ceil(side)) + 2 * pad;
    extent += 1 - extent % 2; // odd: the middle is the middle of a pixel
    QImage img(extent, extent, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double origin = (extent - side) / 2.0;
    drawMarker(p, symbol, QRectF(origin, origin, side, side), ratio);
    return img;
}

// Pen of a line layer (or of polygon outlines drawn through a painter).
QPen linePen(const MapSymbol &symbol, const QColor &colour, double width, bool polygons)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (!polygons) {
        switch (symbol.style) {
        case 1: pen.setStyle(Qt::DashLine); break;
        case 2: pen.setStyle(Qt::DotLine); break;
        case 3: pen.setStyle(Qt::DashDotLine); break;
        default: break;
        }
    }
    return pen;
}

QBrush fillOf(const MapSymbol &symbol, const QColor &colour)
{
    if (symbol.style == 1)
        return Qt::NoBrush;
    if (symbol.style == 2)
        return QBrush(colour, Qt::DiagCrossPattern);
    return QBrush(colour);
}

// The label font at device size.
QFont deviceFont(const MapView &view)
{
    QFont font = view.labelFont;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * view.devicePixelRatio);
    else
        font.setPixelSize(int(std::lround(font.pixelSize() * view.devicePixelRatio)));
    return font;
}

// Draws a vector layer. Into a picture (`picture` set) solid lines and
// markers go through the fast rasterisers above; through a painter
// (`painter` set, coordinates in the view's device pixels) everything is
// drawn as painter paths, so that a PDF or SVG keeps its vectors. Sizes are
// logical pixels times the view's device pixel ratio. Returns the device
// pixels drawn on.
QRect renderVector(const LayerState &layer, const VectorData &data, const MapView &view, QImage *picture,
                   QPainter *painter, const Rows &rows = Rows())
{
    const MapSymbol &symbol = layer.symbol;
    const qreal ratio = view.devicePixelRatio;
    const double width = clampedSize(symbol.size) * ratio; // line width, device pixels
    const QColor colour = colourOf(symbol.color);
    const double marginPx = width + 4 * ratio;
    const double margin = marginPx * view.scale;
    const double vl = view.extent.left - margin, vr = view.extent.right() + margin;
    const double vt = view.extent.top + margin, vb = view.extent.bottom() - margin;
    const QRect area(QPoint(0, 0), view.pixels);
    // The pixels this call may write; features that cannot reach them are
    // passed over.
    const QRect band = rows.of(area);
    const bool whole = band == area;
    // Parts reaching far beyond the picture are cut in map units, before
    // they become pixels: a vertex near the limits of double can lie beyond
    // them once scaled to pixels.
    const double guardX = (2.0 * area.width() + 64.0) * view.scale;
    const double guardY = (2.0 * area.height() + 64.0) * view.scale;
    const QRectF guard(QPointF(view.extent.left - guardX, view.extent.bottom() - guardY),
                       QPointF(view.extent.right() + guardX, view.extent.top + guardY));
    const Clipper clipper(guard);
    std::vector<QPointF> mapPart;

    const int labelColumn
        = layer.labelField.isEmpty() || !rows.labels ? -1 : data.fieldIndex(layer.labelField);
    std::vector<std::size_t> labelled;

    QRectF bounds;
    // The part of a feature's box that can show, near the picture, so that
    // the drawn area stays within int however far the feature reaches.
    const double nearX0 = -marginPx - 2.0, nearX1 = area.width() + marginPx + 2.0;
    const double nearY0 = -marginPx - 2.0, nearY1 = area.height() + marginPx + 2.0;
    auto nearBoxOf = [&](const VectorData::Feature &f) {
        return QRectF(QPointF(std::clamp(view.toPixelX(f.minX), nearX0, nearX1),
                              std::clamp(view.toPixelY(f.maxY), nearY0, nearY1)),
                      QPointF(std::clamp(view.toPixelX(f.maxX), nearX0, nearX1),
                              std::clamp(view.toPixelY(f.minY), nearY0, nearY1)));
    };

    if (data.kind == GeometryKind::Point) {
        const double side = markerSide(symbol, ratio);
        const double inv = 1.0 / view.scale;
        const double left = view.extent.left, top = view.extent.top;
        if (picture && rows.features) {
            const QImage marker = markerOf(symbol, ratio);
            const int W = picture->width(), H = picture->height();
            std::vector<quint64> stamped((std::size_t(W) * std::size_t(H) + 63) / 64, 0);
            const int half = marker.width() / 2;
            int markX0 = W, markY0 = H, markX1 = -W, markY1 = -H;
            // Markers go down the picture row by row (the data keeps them in
            // that order), so that neighbouring markers share the memory they touch.
            for (const QPointF &pt : data.markers) {
                if (pt.x() < vl || pt.x() > vr || pt.y() < vb || pt.y() > vt)
                    continue;
                const int px = ifloor((pt.x() - left) * inv);
                const int py = ifloor((top - pt.y()) * inv);
                if (py + half < band.top() || py - half > band.bottom())
                    continue;
                if (px >= 0 && py >= 0 && px < W && py < H) {
                    const std::size_t bit = std::size_t(py) * std::size_t(W) + std::size_t(px);
                    if (stamped[bit / 64] & (quint64(1) << (bit % 64)))
                        continue;
                    stamped[bit / 64] |= quint64(1) << (bit % 64);
                }
                blendSprite(*picture, marker, px - half, py - half, band.top(), band.bottom());
                markX0 = std::min(markX0, px - half);
                markY0 = std::min(markY0, py - half);
                markX1 = std::max(markX1, px + half);
                markY1 = std::max(markY1, py + half);
            }
            if (markX1 >= markX0)
                bounds = QRectF(QPointF(markX0, markY0), QPointF(markX1 + 1, markY1 + 1));
        } else if (!picture) {
            painter->setRenderHint(QPainter::Antialiasing);
            for (const QPointF &pt : data.markers) {
                if (pt.x() < vl || pt.x() > vr || pt.y() < vb || pt.y() > vt)
                    continue;
                const QPointF c((pt.x() - left) * inv, (top - pt.y()) * inv);
                const QRectF r(c.x() - side / 2, c.y() - side / 2, side, side);
                drawMarker(*painter, symbol, r, ratio);
                bounds |= r.adjusted(-ratio, -ratio, ratio, ratio);
            }
        }
        if (labelColumn >= 0) {
            for (std::size_t i = 0; i < data.features.size(); ++i) {
                const VectorData::Feature &f = data.features[i];
                if (!(f.maxX < vl || f.minX > vr || f.maxY < vb || f.minY > vt))
                    labelled.push_back(i);
            }
        }
    } else if (data.kind == GeometryKind::Line || data.kind == GeometryKind::Polygon) {
        const bool polygons = data.kind == GeometryKind::Polygon;
        std::optional<QPainter> own;
        if (picture)
            own.emplace(picture);
        QPainter &p = picture ? *own : *painter;
        if (picture && !whole)
            p.setClipRect(band);
        p.setRenderHint(QPainter::Antialiasing);
        // Into a picture, solid lines go straight into it (outlines one
        // pixel wide too); patterned lines and wider outlines through the
        // painter.
        const QColor lineColour = polygons ? colour.darker(160) : colour;
        const bool solid = polygons || symbol.style < 1 || symbol.style > 3;
        const bool thin = picture && solid && width <= 1.0;
        const bool thick = picture && solid && width > 1.0;
        // A line layer's lines go into a coverage mask first, painted in its
        // colour at the end; thin outlines blend over their fills at once,
        // wider ones go through the mask polygon by polygon.
        const bool masked = (thin && !polygons) || thick;
        CoverageMask mask(masked ? area.width() : 0, masked ? area.height() : 0);
        mask.paintRows(band.top(), band.bottom());
        QImage none;
        ThinLinePainter thinOutlines(picture ? *picture : none, lineColour.rgb(), band.top(), band.bottom());
        ThinLinePainter thinMasked(mask);
        ThinLinePainter &thinLines = polygons ? thinOutlines : thinMasked;
        ThickLinePainter thickLines(mask, width);
        const QPen pen = linePen(symbol, lineColour, width, polygons);
        const QBrush brush = polygons ? fillOf(symbol, colour) : QBrush();

        std::vector<QPointF> pixels;
        std::vector<std::vector<QPointF>> rings;
        std::vector<std::vector<QPointF>> pieces;
        QPainterPath path;
        auto stroke = [&](const std::vector<QPointF> &line, bool closed) {
            if (line.size() < 2 && !closed)
                return;
            if (thick) {
                thickLines.polyline(line.data(), int(line.size()), closed);
                return;
            }
            if (thin) {
                thinLines.polyline(line.data(), int(line.size()));
                if (closed && line.size() > 2 && line.front() != line.back())
                    thinLines.line(line.back(), line.front());
                return;
            }
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            if (closed)
                p.drawPolygon(line.data(), int(line.size()));
            else
                p.drawPolyline(line.data(), int(line.size()));
        };

        for (std::size_t i = 0; i < data.features.size(); ++i) {
            const VectorData::Feature &f = data.features[i];
            if (f.maxX < vl || f.minX > vr || f.maxY < vb || f.minY > vt)
                continue;
            const bool clip = !clipper.inside(QRectF(QPointF(f.minX, f.minY), QPointF(f.maxX, f.maxY)));
            const QRectF box = nearBoxOf(f); // device pixels, near the picture
            const QRectF around = box.adjusted(-marginPx, -marginPx, marginPx, marginPx);
            // Whether the feature is drawn by this call; else only its label
            // is chosen.
            const bool draw = rows.features
                && (whole || (around.bottom() >= band.top() && around.top() <= band.bottom() + 1));
            if (!draw && labelColumn < 0)
                continue;
            if (draw)
                bounds |= around;
            if (!polygons && !draw) {
                labelled.push_back(i);
                continue;
            }
            if (!polygons) {
                for (quint32 part = f.firstPart; part < f.firstPart + f.partCount; ++part) {
                    const quint32 a = data.partStarts[part], b = data.partStarts[part + 1];
                    if (!clip) {
                        toPixels(view, data.points.data() + a, int(b - a), pixels);
                        if (pixels.size() == 1)
                            pixels.push_back(pixels.front());
                        stroke(pixels, false);
                        continue;
                    }
                    mapPart.assign(data.points.begin() + a, data.points.begin() + b);
                    if (mapPart.size() == 1)
                        mapPart.push_back(mapPart.front());
                    pieces.clear();
                    clipper.clipLine(mapPart, pieces);
                    for (const auto &piece : pieces) {
                        toPixels(view, piece.data(), int(piece.size()), pixels);
                        if (pixels.size() == 1)
                            pixels.push_back(pixels.front());
                        stroke(pixels, false);
                    }
                }
            } else {
                rings.clear();
                for (quint32 part = f.firstPart; part < f.firstPart + f.partCount; ++part) {
                    const quint32 a = data.partStarts[part], b = data.partStarts[part + 1];
                    if (clip) {
                        mapPart.assign(data.points.begin() + a, data.points.begin() + b);
                        mapPart = clipper.clipRing(mapPart);
                        toPixels(view, mapPart.data(), int(mapPart.size()), pixels);
                    } else {
                        toPixels(view, data.points.data() + a, int(b - a), pixels);
                    }
                    if (pixels.size() >= 2)
                        rings.push_back(pixels);
                }
                if (rings.empty())
                    continue;
                if (!draw) {
                    labelled.push_back(i);
                    continue;
                }
                if (brush.style() != Qt::NoBrush) {
                    // Under an outline drawn smooth, the fill need not be.
                    p.setRenderHint(QPainter::Antialiasing, !(thin || thick));
                    p.setPen(Qt::NoPen);
                    p.setBrush(brush);
                    if (rings.size() == 1) {
                        p.drawPolygon(rings.front().data(), int(rings.front().size()), Qt::OddEvenFill);
                    } else {
                        path.clear();
                        path.setFillRule(Qt::OddEvenFill);
                        for (const auto &ring : rings)
                            path.addPolygon(QPolygonF(QList<QPointF>(ring.begin(), ring.end())));
                        p.drawPath(path);
                    }
                }
                for (const auto &ring : rings)
                    stroke(ring, true);
                if (thick) {
                    const double reach = width / 2.0 + 1.0;
                    const QRect outline = box.adjusted(-reach, -reach, reach, reach).toAlignedRect() & area;
                    mask.paint(*picture, lineColour.rgb(), outline & band);
                    mask.clear(outline);
                }
            }
            if (labelColumn >= 0)
                labelled.push_back(i);
        }
        if (picture && !polygons)
            mask.paint(*picture, colour.rgb(), bounds.toAlignedRect() & band);
    }

    QRect drawn = bounds.toAlignedRect() & area;
    if (!labelled.empty()) {
        const QFont font = deviceFont(view);
        std::optional<LabelPlacer> placer;
        if (picture && rows.chosen)
            placer.emplace(*rows.chosen, picture->size(), font, ratio);
        else if (picture)
            placer.emplace(*picture, font, ratio);
        else
            placer.emplace(*painter, view.pixels, font, ratio);
        // Where labels are chosen: the device pixels, or the view's frame.
        MapRectangle place = view.extent;
        double placeScale = view.scale; // map units per placing unit
        qreal placeRatio = ratio;       // placing units per logical pixel
        QSize placeArea = area.size();
        if (!view.labelArea.isEmpty() && view.labelExtent.width > 0.0) {
            place = view.labelExtent;
            placeScale = place.width / view.labelArea.width();
            placeRatio = view.labelUnitsPerLogical;
            placeArea = QSize(int(std::ceil(view.labelArea.width())), int(std::ceil(view.labelArea.height())));
            QFont frameFont = view.labelFont;
            if (frameFont.pointSizeF() > 0)
                frameFont.setPointSizeF(frameFont.pointSizeF() * placeRatio);
            else
                frameFont.setPixelSize(int(std::lround(frameFont.pixelSize() * placeRatio)));
            const double k = placeScale / view.scale;
            const QTransform toDevice(k, 0.0, 0.0, k, (place.left - view.extent.left) / view.scale,
                                      (view.extent.top - place.top) / view.scale);
            placer->placeInFrame(placeArea, frameFont, placeRatio, toDevice);
        }
        const QStringList &texts = data.columns[std::size_t(labelColumn)];
        const double clearance
            = data.kind == GeometryKind::Point ? (clampedSize(symbol.size) / 2.0 + 1.0) * placeRatio : 0.0;
        for (std::size_t i : labelled) {
            const QPointF a = data.features[i].anchor;
            const QPointF at((a.x() - place.left) / placeScale, (place.top - a.y()) / placeScale);
            if (at.x() < -256 * placeRatio || at.y() < -64 * placeRatio || at.x() > placeArea.width() + 256 * placeRatio
                || at.y() > placeArea.height() + 64 * placeRatio)
                continue;
            placer->place(texts.at(int(i)), at, layer.labelAlignment, clearance);
        }
        drawn |= placer->drawn();
    }
    return drawn;
}

std::atomic<quint64> renders{0};

// Draws `layer` into `picture` (of the view's size): over what it shows
// (`over`, with the image's class rules applied), or plain into a
// transparent one (the kept picture, recoloured by the map); of it the part
// `rows` says.
QRect drawInto(const LayerState &layer, const MapView &view, const MapRectangle &placement, QImage &picture,
               bool over, const Rows &rows)
{
    if (view.scale <= 0.0 || !std::isfinite(view.scale))
        return QRect();
    if (layer.raster && !layer.raster->levels.empty()) {
        if (!rows.features)
            return QRect();
        double gt[6];
        gridOf(*layer.raster, placement, gt);
        const ClassColours *colours = over && !layer.classColours.isPlain() ? &layer.classColours : nullptr;
        if (!layer.raster->classified)
            return renderColour(*layer.raster, gt, view, picture, over, colours, rows);
        if (!colours)
            return renderClassified(*layer.raster, gt, view, picture, over, layer.raster->palette.constData(),
                                    rows);
        const QVector<QRgb> palette = colours->applied(layer.raster->palette);
        return renderClassified(*layer.raster, gt, view, picture, over, palette.constData(), rows);
    }
    if (layer.vector)
        return renderVector(layer, *layer.vector, view, &picture, nullptr, rows);
    return QRect();
}

// Makes the part `dirty` of the picture's rows top to bottom transparent.
void clearRows(QImage &picture, const QRect &dirty, int top, int bottom)
{
    const QRect r = dirty & picture.rect() & QRect(QPoint(0, top), QPoint(picture.width() - 1, bottom));
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)) + r.left(), r.width(), 0u);
}

// drawInto on all cores: the picture's bands of rows at the same time, each
// through a picture of its own over the same memory (no two write the same
// pixel), `dirty` cleared first; then the labels, placed over the whole
// picture, on this thread. Pixel for pixel the picture drawInto draws alone.
QRect drawInBands(const LayerState &layer, const MapView &view, const MapRectangle &placement, QImage &picture,
                  bool over, const QRect &dirty)
{
    ++renders;
    const int bands = DrawingBands::bandsFor(picture.size());
    if (bands <= 1) {
        clearRows(picture, dirty, 0, picture.height() - 1);
        return drawInto(layer, view, placement, picture, over, Rows());
    }
    uchar *bits = picture.bits(); // the one copy, if any, made here
    const QSize size = picture.size();
    const qsizetype stride = picture.bytesPerLine();
    const QImage::Format format = picture.format();
    std::vector<QRect> drawn(static_cast<std::size_t>(bands));
    const auto features = [&](int band, int top, int bottom) {
        QImage rowsOf(bits, size.width(), size.height(), stride, format);
        clearRows(rowsOf, dirty, top, bottom);
        Rows rows;
        rows.top = top;
        rows.bottom = bottom;
        rows.labels = false;
        drawn[std::size_t(band)] = drawInto(layer, view, placement, rowsOf, over, rows);
    };
    QRect all;
    if (!layer.vector || layer.labelField.isEmpty()) {
        DrawingBands::run(bands, size.height(), features);
    } else {
        // The labels are chosen while the features are drawn (choosing
        // writes no pixel), and stamped over them band by band.
        std::vector<LabelStamp> chosen;
        DrawingBands::runBeside(
            bands, size.height(),
            [&] {
                QImage whole(bits, size.width(), size.height(), stride, format);
                all |= drawInto(layer, view, placement, whole, over, Rows::choosingLabels(chosen));
            },
            features);
        if (!chosen.empty())
            DrawingBands::run(bands, size.height(), [&](int, int top, int bottom) {
                QImage rowsOf(bits, size.width(), size.height(), stride, format);
                LabelPlacer::stamp(chosen, rowsOf, top, bottom);
            });
    }
    for (const QRect &r : drawn)
        all |= r;
    return all;
}

} // namespace

void LayerRenderer::paintSymbol(const LayerState &layer, QPainter &painter, const QRectF &box, qreal ratio)
{
    if (!layer.vector || box.isEmpty() || !(ratio > 0.0))
        return;
    const MapSymbol &symbol = layer.symbol;
    const QColor colour = colourOf(symbol.color);
    const double width = clampedSize(symbol.size) * ratio;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (layer.vector->kind) {
    case GeometryKind::Point: {
        const double side = std::min(markerSide(symbol, ratio), std::min(box.width(), box.height()));
        drawMarker(painter, symbol, QRectF(box.center() - QPointF(side, side) / 2.0, QSizeF(side, side)), ratio);
        break;
    }
    case GeometryKind::Line:
        painter.setPen(linePen(symbol, colour, std::min(width, box.height()), false));
        painter.drawLine(QPointF(box.left() + width / 2.0, box.center().y()),
                         QPointF(box.right() - width / 2.0, box.center().y()));
        break;
    case GeometryKind::Polygon: {
        const double inset = std::min(width, std::min(box.width(), box.height()) / 4.0) / 2.0;
        painter.setPen(linePen(symbol, colour.darker(160), 2.0 * inset, true));
        painter.setBrush(fillOf(symbol, colour));
        painter.drawRect(box.adjusted(inset, inset, -inset, -inset));
        break;
    }
    case GeometryKind::None:
        break;
    }
    painter.restore();
}

quint64 LayerRenderer::renderCount()
{
    return renders.load();
}

QRect LayerRenderer::render(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                            QImage &picture, const QRect &previous)
{
    QRect dirty = previous;
    if (picture.size() != view.pixels || picture.format() != QImage::Format_ARGB32_Premultiplied) {
        picture = QImage(view.pixels, QImage::Format_ARGB32_Premultiplied);
        dirty = picture.rect();
    }
    picture.setDevicePixelRatio(1.0);
    return drawInBands(layer, view, placement, picture, false, dirty);
}

QRect LayerRenderer::renderOver(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                                QImage &picture)
{
    if (picture.size() != view.pixels
        || (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32)) {
        ++renders;
        return QRect();
    }
    return drawInBands(layer, view, placement, picture, true, QRect());
}

void LayerRenderer::renderAllOver(const std::vector<const LayerState *> &layers, const MapView &view,
                                  const MapRectangle &placement, QImage &picture)
{
    const int bands = DrawingBands::bandsFor(picture.size());
    if (bands <= 1 || picture.size() != view.pixels
        || (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32)) {
        for (const LayerState *layer : layers)
            renderOver(*layer, view, placement, picture);
        return;
    }
    renders += layers.size();
    uchar *bits = picture.bits(); // the one copy, if any, made here
    const QSize size = picture.size();
    const qsizetype stride = picture.bytesPerLine();
    const QImage::Format format = picture.format();
    const std::atomic<bool> *cancelled = DrawingBands::Cancellable::current();
    const auto stop = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
    // The labels of each labelled layer, chosen beside the bands (choosing
    // writes no pixel); a band stamps them once it has drawn that layer's
    // features and they are chosen.
    struct Labels
    {
        std::vector<LabelStamp> chosen;
        QSemaphore ready;
    };
    std::vector<std::unique_ptr<Labels>> labels(layers.size());
    for (std::size_t k = 0; k < layers.size(); ++k)
        if (layers[k]->vector && !layers[k]->labelField.isEmpty())
            labels[k] = std::make_unique<Labels>();
    DrawingBands::runBeside(
        bands, size.height(),
        [&] {
            QImage whole(bits, size.width(), size.height(), stride, format);
            for (std::size_t k = 0; k < layers.size(); ++k) {
                if (!labels[k])
                    continue;
                if (!stop())
                    drawInto(*layers[k], view, placement, whole, true, Rows::choosingLabels(labels[k]->chosen));
                labels[k]->ready.release(bands);
            }
        },
        [&](int, int top, int bottom) {
            QImage rowsOf(bits, size.width(), size.height(), stride, format);
            Rows rows;
            rows.top = top;
            rows.bottom = bottom;
            rows.labels = false;
            for (std::size_t k = 0; k < layers.size() && !stop(); ++k) {
                drawInto(*layers[k], view, placement, rowsOf, true, rows);
                if (labels[k]) {
                    labels[k]->ready.acquire();
                    LabelPlacer::stamp(labels[k]->chosen, rowsOf, top, bottom);
                }
            }
        });
}

void LayerRenderer::paint(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                          QPainter &painter)
{
    ++renders;
    if (view.scale <= 0.0 || !std::isfinite(view.scale) || view.pixels.isEmpty())
        return;
    painter.save();
    if (layer.raster && !layer.raster->levels.empty()) {
        double gt[6];
        gridOf(*layer.raster, placement, gt);
        const ClassColours &colours = layer.classColours;
        if (layer.raster->classified)
            paintClassified(*layer.raster, gt, view, painter,
                            colours.isPlain() ? layer.raster->palette : colours.applied(layer.raster->palette));
        else
            paintColour(*layer.raster, gt, view, painter, colours.isPlain() ? nullptr : &colours);
    } else if (layer.vector) {
        renderVector(layer, *layer.vector, view, nullptr, &painter);
    }
    painter.restore();
}

void LayerRenderer::renderRecoloured(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                                     QImage &recoloured)
{
    if (recoloured.size() != layer.picture.size() || recoloured.format() != QImage::Format_ARGB32_Premultiplied)
        recoloured = QImage(layer.picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.raster && !layer.raster->classified && layer.picture.size() == view.pixels) {
        recoloured.setDevicePixelRatio(1.0);
        drawInBands(layer, view, placement, recoloured, true, recoloured.rect());
        return;
    }
    layer.classColours.recolour(layer.picture, recoloured, layer.pictureBounds);
}

bool LayerRenderer::renderIndices(const LayerState &layer, const MapView &view, const MapRectangle &placement,
                                  QImage &indices, uchar outside)
{
    if (!layer.raster || layer.raster->levels.empty() || !layer.raster->classified)
        return false;
    if (indices.size() != view.pixels || indices.format() != QImage::Format_Grayscale8)
        indices = QImage(view.pixels, QImage::Format_Grayscale8);
    indices.fill(outside);
    if (view.scale <= 0.0 || !std::isfinite(view.scale) || indices.isNull())
        return true;
    const RasterData &data = *layer.raster;
    double gt[6];
    gridOf(data, placement, gt);
    const RasterData::Level &level = data.levels[levelFor(data, gt, view.scale)];
    const double toLevelX = double(level.width) / data.fileWidth;
    const double toLevelY = double(level.height) / data.fileHeight;
    // The very arithmetic of renderClassified and sampleUnderCentres, so
    // that each device pixel names the image pixel whose colour it shows.
    const int W = indices.width(), H = indices.height();
    std::vector<int> columns(std::size_t(W), -1);
    int x0 = W, x1 = -1;
    for (int px = 0; px < W; ++px) {
        const double c = std::floor((view.extent.left + (px + 0.5) * view.scale - gt[0]) / gt[1] * toLevelX);
        if (c >= 0.0 && c < level.width) {
            columns[std::size_t(px)] = int(c);
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
        }
    }
    if (x1 < x0)
        return true;
    for (int py = 0; py < H; ++py) {
        const double r = std::floor((view.extent.top - (py + 0.5) * view.scale - gt[3]) / gt[5] * toLevelY);
        if (!(r >= 0.0 && r < level.height))
            continue;
        const uchar *src = level.indices.data() + std::size_t(r) * std::size_t(level.width);
        uchar *dst = indices.scanLine(py);
        for (int px = x0; px <= x1; ++px) {
            const int c = columns[std::size_t(px)];
            if (c >= 0)
                dst[px] = src[c];
        }
    }
    return true;
}

} // namespace mapctl
