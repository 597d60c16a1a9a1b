#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <limits>
#include <vector>

namespace mapctl {

// How much of each pixel a layer's lines cover (0 to 255), one byte per
// pixel. Lines are drawn into the mask, each pixel keeping its largest
// coverage (so lines that meet or cross do not darken each other), and the
// mask is then painted into the layer's picture in the layer's colour. The
// small mask keeps the many scattered writes of a line layer in the cache.
//
// The mask knows the rectangle its covered pixels lie in, so painting and
// clearing pass over that rectangle only. Its memory is reused by the next
// mask of the thread: every byte is uncovered again when a mask goes.
class CoverageMask
{
public:
    CoverageMask(int width, int height);
    ~CoverageMask();
    CoverageMask(const CoverageMask &) = delete;
    CoverageMask &operator=(const CoverageMask &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    void cover(int x, int y, unsigned alpha)
    {
        if (unsigned(x) >= unsigned(m_width) || unsigned(y) >= unsigned(m_height))
            return;
        uchar &c = m_alpha[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
        if (alpha > c) {
            c = uchar(alpha);
            touch(x, y, x, y);
        }
    }

    // The coverages, row by row, for painters that write them straight;
    // they tell the rectangle they wrote in to markCovered().
    uchar *bits() { return m_alpha.data(); }
    void markCovered(const QRect &r) { touch(r.left(), r.top(), r.right(), r.bottom()); }

    // Covers the `side` x `side` pixels from (x, y) with the coverages in
    // `alpha` (row by row), each pixel keeping its largest.
    void stamp(int x, int y, const uchar *alpha, int side);

    // Draws the covered pixels within `area` over `picture` in `colour`.
    void paint(QImage &picture, QRgb colour, const QRect &area) const;
    // Uncovers the pixels within `area`.
    void clear(const QRect &area);
    // Both at once: draws the covered pixels within `area` and uncovers them.
    void paintAndClear(QImage &picture, QRgb colour, const QRect &area);

    // The rectangle that holds every covered pixel (empty when none is).
    QRect covered() const;

    // The rows that will be painted (all by default): painters may pass
    // over lines that cannot reach them.
    void paintRows(int top, int bottom)
    {
        m_firstRow = top;
        m_lastRow = bottom;
    }
    int firstRow() const { return m_firstRow; }
    int lastRow() const { return m_lastRow; }

private:
    void touch(int x0, int y0, int x1, int y1)
    {
        m_x0 = std::min(m_x0, x0);
        m_y0 = std::min(m_y0, y0);
        m_x1 = std::max(m_x1, x1);
        m_y1 = std::max(m_y1, y1);
    }

    int m_width;
    int m_height;
    // Covered pixels lie within [m_x0, m_x1] x [m_y0, m_y1].
    int m_x0, m_y0, m_x1, m_y1;
    int m_firstRow = 0, m_lastRow = std::numeric_limits<int>::max();
    std::vector<uchar> m_alpha;
    // The colour last painted in, premultiplied at each coverage.
    mutable QRgb m_tableColour = 0;
    mutable std::vector<quint32> m_colours;
};

} // namespace mapctl
