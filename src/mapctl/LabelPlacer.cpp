/*
 * Places labels first come, first served: a label gets its space only if no earlier one holds a
 * cell of it, so the order of the calls to place() decides which labels show. place() works out a
 * box from the anchor, tests and marks it in the grid, then sends the label to the one target its
 * constructor set: a picture, a painter or a list of stamps. init() sizes the grid and picks the
 * caches, and placeInFrame() runs it again for separate placing units. Text widths and label
 * pictures come from LabelCache, which is kept per thread, so a placer must be used on the thread
 * that made it.
 */
#include "LabelPlacer.h"


#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <optional>

namespace mapctl {

namespace {

constexpr int kCell = 4;   // pixels per side of a cell of the taken-space grid
constexpr int kHalo = 1;   // halo width in logical pixels
constexpr int kGap = 2;    // space between the marker and its label, logical pixels
// Limits the pictures of one cache; the widths, being small, may reach eight times as many.
constexpr int kMaxCachedLabels = 4096;

} // namespace

// Label pictures and text widths of one font, shared by every map drawing on
// the same thread: the same place names are drawn again at every redraw.
class LabelCache
{
public:
    LabelCache(const QFont &font, int halo) : m_font(font), m_metrics(font), m_halo(halo) {}

    // Few fonts and halos; the caches live until the application object
    // goes, which frees them while fonts and pictures can still be freed.
    static LabelCache &forFont(const QFont &font, int halo)
    {
        // The halo is part of the key because it is painted into the pictures. A first request
        // inserts an empty slot here, so a size of 1 below means the thread's first cache, and the
        // clean-up is not registered again for each further font.
        std::unique_ptr<LabelCache> &cache = caches()[font.key() + QLatin1Char('/') + QString::number(halo)];
        if (!cache) {
            // The user-interface thread's caches go with the application
            // object; those of other threads when the thread ends.
            if (caches().size() == 1 && QCoreApplication::instance()
                && QThread::currentThread() == QCoreApplication::instance()->thread())
                qAddPostRoutine([] { caches().clear(); });
            cache = std::make_unique<LabelCache>(font, halo);
        }
        // The cache lives on the heap behind its map entry, so the reference stays valid while
        // other fonts are added.
        return *cache;
    }

    int width(const QString &text)
    {
        auto it = m_widths.constFind(text);
        if (it != m_widths.constEnd())
            return *it;
        // Widths are returned by value and cheap to measure again, so the whole table is dropped
        // rather than tracked by age.
        if (m_widths.size() > 8 * kMaxCachedLabels)
            m_widths.clear();
        const int w = m_metrics.horizontalAdvance(text) + 2 * m_halo;
        m_widths.insert(text, w);
        return w;
    }

    // Returns the label's picture, drawing it on first use and dropping the least recently used
    // one when the cache is full. The reference points into the hash: draw or copy it before the
    // next call, which may move or remove the entry.
    const QImage &picture(const QString &text)
    {
        auto it = m_pictures.find(text);
        if (it != m_pictures.end()) {
            // Moves the text to the recently used end; splice keeps the iterator stored in the
            // hash valid.
            m_order.splice(m_order.end(), m_order, it->second);
            return it->first;
        }
        QImage img(width(text), m_metrics.height() + 2 * m_halo, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // Ends with this block, so the picture is finished before it is copied into the cache.
            QPainter p(&img);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(m_font);
            // Text is drawn from its baseline, so the ascent is added to the halo margin.
            const QPointF base(m_halo, m_halo + m_metrics.ascent());
            if (m_halo <= 1) {
                // The screen's thin halo: the text stamped around itself.
                p.setPen(QColor(255, 255, 255, 220));
                // A halo of 1 gives eight stamps; the centre is left to the black text.
                for (int dx = -m_halo; dx <= m_halo; ++dx)
                    for (int dy = -m_halo; dy <= m_halo; ++dy)
                        if (dx || dy)
                            p.drawText(base + QPointF(dx, dy), text);
                p.setPen(Qt::black);
                p.drawText(base, text);
            } else {
                // A wide halo (print resolutions): the outline stroked once,
                // rather than the text drawn at every offset.
                QPainterPath path;
                path.addText(base, m_font, text);
                p.setRenderHint(QPainter::Antialiasing);
                // The pen is centred on the outline, so a width of twice the halo reaches one halo
                // outwards; the black fill covers the inner half.
                p.strokePath(path, QPen(QColor(255, 255, 255, 220), 2.0 * m_halo, Qt::SolidLine, Qt::RoundCap,
                                        Qt::RoundJoin));
                p.fillPath(path, Qt::black);
            }
        }
        if (int(m_pictures.size()) >= kMaxCachedLabels) {
            // The key is read from the list's own string, so the hash entry must go before the
            // list node.
            m_pictures.remove(m_order.front());
            m_order.pop_front();
        }
        m_order.push_back(text);
        auto inserted = m_pictures.insert(text, {img, std::prev(m_order.end())});
        return inserted->first;
    }

private:
    // One set per thread: maps draw their new views and prepare their class
    // changes on threads of their own while others draw on the
    // user-interface thread.
    static std::map<QString, std::unique_ptr<LabelCache>> &caches()
    {
        static thread_local std::map<QString, std::unique_ptr<LabelCache>> all;
        return all;
    }

    QFont m_font;
    QFontMetrics m_metrics;
    int m_halo;
    QHash<QString, int> m_widths;
    QHash<QString, std::pair<QImage, std::list<QString>::iterator>> m_pictures;
    // Holds the same texts as m_pictures, least recently used first; each hash entry keeps its
    // iterator into this list, so both must change together.
    std::list<QString> m_order;
};

// Each constructor sets just one of m_picture, m_painter and m_chosen, none of them owned, and
// place() chooses its output by which is set.
LabelPlacer::LabelPlacer(QImage &picture, const QFont &font, qreal scale)
    : m_picture(&picture)
    , m_font(font)
    , m_deviceFont(font)
{
    init(picture.size(), scale);
}

LabelPlacer::LabelPlacer(QPainter &painter, const QSize &size, const QFont &font, qreal scale)
    : m_painter(&painter)
    , m_font(font)
    , m_deviceFont(font)
{
    init(size, scale);
}

LabelPlacer::LabelPlacer(std::vector<LabelStamp> &chosen, const QSize &size, const QFont &font, qreal scale)
    : m_chosen(&chosen)
    , m_pixels(QPoint(0, 0), size)
    , m_font(font)
    , m_deviceFont(font)
{
    init(size, scale);
}

void LabelPlacer::stamp(const std::vector<LabelStamp> &chosen, QImage &picture, int top, int bottom)
{
    const QRect rows = picture.rect() & QRect(QPoint(0, top), QPoint(picture.width() - 1, bottom));
    if (rows.isEmpty())
        return;
    std::optional<QPainter> p;
    for (const LabelStamp &label : chosen) {
        // Skips labels wholly outside the rows: one at y 10 and 14 high ends at row 23, so a band
        // starting at 24 passes it over.
        if (label.corner.y() > rows.bottom() || label.corner.y() + label.picture.height() <= rows.top())
            continue;
        if (!p) {
            p.emplace(&picture);
            // A label crossing a band's edge is drawn by both bands; the clip keeps each to its
            // own rows, so that no two threads write the same pixel.
            p->setClipRect(rows);
        }
        p->drawImage(label.corner, label.picture);
    }
}

void LabelPlacer::placeInFrame(const QSize &frame, const QFont &frameFont, qreal frameScale,
                               const QTransform &toDevice)
{
    // Saved first, because init() overwrites both halos and both caches with those of the frame.
    // It also empties the grid, so labels placed earlier would be forgotten.
    const int deviceHalo = m_halo;
    m_font = frameFont;
    init(frame, frameScale);
    m_deviceHalo = deviceHalo;
    m_deviceCache = &LabelCache::forFont(m_deviceFont, m_deviceHalo);
    m_toDevice = toDevice;
    m_framed = true;
}

// Defined here, where QPainter is a complete type, as the unique_ptr member needs to delete it.
LabelPlacer::~LabelPlacer() = default;

void LabelPlacer::init(const QSize &size, qreal scale)
{
    scale = std::clamp(scale, 0.25, 64.0);
    // At least one pixel, even at small scales: 0.25 would round to 0.
    m_halo = std::max(1, int(std::lround(kHalo * scale)));
    m_gap = int(std::lround(kGap * scale));
    m_area = QRect(QPoint(0, 0), size);
    m_cache = &LabelCache::forFont(m_font, m_halo);
    m_deviceHalo = m_halo;
    m_deviceCache = m_cache;
    const QFontMetrics fm(m_font);
    m_textHeight = fm.height() + 2 * m_halo;
    m_ascent = fm.ascent();
    // Rounded up so that a partial cell at the edge is covered: 10 pixels need 3 cells.
    m_columns = (size.width() + kCell - 1) / kCell;
    m_rows = (size.height() + kCell - 1) / kCell;
    m_taken.assign(std::size_t(m_columns) * std::size_t(m_rows), 0);
}

bool LabelPlacer::freeAt(int x, int y) const
{
    const int cx = x / kCell, cy = y / kCell;
    // Points outside count as free, as the grid records nothing there. The sign is tested on x and
    // y because division rounds towards zero: -3 / 4 is cell 0.
    if (x < 0 || y < 0 || cx >= m_columns || cy >= m_rows)
        return true;
    return !m_taken[std::size_t(cy) * std::size_t(m_columns) + std::size_t(cx)];
}

bool LabelPlacer::boxFree(const QRect &box) const
{
    // Covers each cell the box touches: pixels 5 to 14 lie in cells 1 to 3. Labels a few pixels
    // apart can therefore still collide by sharing a cell.
    const int x0 = std::max(0, box.left() / kCell);
    const int x1 = std::min(m_columns - 1, box.right() / kCell);
    const int y0 = std::max(0, box.top() / kCell);
    const int y1 = std::min(m_rows - 1, box.bottom() / kCell);
    for (int y = y0; y <= y1; ++y) {
        const uchar *row = m_taken.data() + std::size_t(y) * std::size_t(m_columns);
        for (int x = x0; x <= x1; ++x)
            if (row[x])
                return false;
    }
    return true;
}

void LabelPlacer::take(const QRect &box)
{
    // Must round to the same cells as boxFree(), or labels could overlap.
    const int x0 = std::max(0, box.left() / kCell);
    const int x1 = std::min(m_columns - 1, box.right() / kCell);
    const int y0 = std::max(0, box.top() / kCell);
    const int y1 = std::min(m_rows - 1, box.bottom() / kCell);
    for (int y = y0; y <= y1; ++y) {
        uchar *row = m_taken.data() + std::size_t(y) * std::size_t(m_columns);
        for (int x = x0; x <= x1; ++x)
            row[x] = 1;
    }
}

bool LabelPlacer::place(const QString &text, QPointF anchor, int alignment, double clearance)
{
    if (text.isEmpty())
        return false;
    const int ax = int(std::lround(anchor.x()));
    const int ay = int(std::lround(anchor.y()));
    // The radius is rounded up so that the label clears the marker: 4.5 with a gap of 2 gives 7.
    const int gap = int(std::ceil(clearance)) + m_gap;
    // Quick test before measuring: where the label's middle would lie.
    int midY = ay - gap - m_textHeight / 2;
    int midX = ax;
    switch (alignment) {
    case 0: midX = ax + gap; midY = ay; break;
    case 1: midX = ax - gap; midY = ay; break;
    case 2: midY = ay; break;
    default: break;
    }
    // In crowded places this refuses most labels without measuring their text.
    if (!freeAt(midX, midY))
        return false;

    LabelCache &cache = *m_cache;
    const int w = cache.width(text);
    QRect box;
    switch (alignment) {
    case 0: box = QRect(ax + gap, ay - m_textHeight / 2, w, m_textHeight); break;
    case 1: box = QRect(ax - gap - w, ay - m_textHeight / 2, w, m_textHeight); break;
    case 2: box = QRect(ax - w / 2, ay - m_textHeight / 2, w, m_textHeight); break;
    default: box = QRect(ax - w / 2, ay - gap - m_textHeight, w, m_textHeight); break;
    }
    // A box at 80, 30 wide, in an area 100 wide moves to 70. For a label larger than the area, the
    // max keeps the clamp's bounds in order: it starts at 0 and is cut at the far edge.
    if (m_area.contains(QPoint(ax, ay)) && !m_area.contains(box)) {
        // Kept inside: moved in from the edges it crosses.
        box.moveLeft(std::clamp(box.left(), 0, std::max(0, m_area.width() - box.width())));
        box.moveTop(std::clamp(box.top(), 0, std::max(0, m_area.height() - box.height())));
    }
    if (!box.intersects(m_area) || !boxFree(box))
        return false;
    // Marked in placing units, before the corner is mapped to the device; a refused label has
    // changed nothing in the grid.
    take(box);
    // Where the label goes on the device: its box's top left corner there.
    const QPoint corner = m_framed ? m_toDevice.map(QPointF(box.topLeft())).toPoint() : box.topLeft();
    if (m_chosen) {
        const QImage &label = m_deviceCache->picture(text);
        // The stamp holds its own QImage sharing the pixels, so it stays valid when the cache
        // drops the entry.
        m_chosen->push_back(LabelStamp{corner, label});
        m_drawn |= QRect(corner, label.size()) & m_pixels;
    } else if (m_picture) {
        // Opened at the first label and kept until the placer is destroyed, so the picture must
        // outlive the placer.
        if (!m_stamper)
            m_stamper = std::make_unique<QPainter>(m_picture);
        const QImage &label = m_deviceCache->picture(text);
        m_stamper->drawImage(corner, label);
        m_drawn |= QRect(corner, label.size()) & m_picture->rect();
    } else {
        const QFontMetrics deviceMetrics(m_deviceFont);
        QPainterPath path;
        path.addText(QPointF(corner.x() + m_deviceHalo, corner.y() + m_deviceHalo + deviceMetrics.ascent()),
                     m_deviceFont, text);
        m_painter->save();
        m_painter->setRenderHint(QPainter::Antialiasing);
        m_painter->strokePath(path, QPen(QColor(255, 255, 255, 220), 2.0 * m_deviceHalo, Qt::SolidLine,
                                         Qt::RoundCap, Qt::RoundJoin));
        m_painter->fillPath(path, Qt::black);
        m_painter->restore();
        // A framed box is mapped to device pixels and rounded outwards; otherwise the box is
        // already in them.
        m_drawn |= m_framed ? m_toDevice.mapRect(QRectF(box)).toAlignedRect() : box & m_area;
    }
    return true;
}

} // namespace mapctl
