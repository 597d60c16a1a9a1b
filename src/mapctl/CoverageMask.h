#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <vector>

namespace mapctl {

// How much of each pixel a layer's lines cover (0 to 255), one byte per
// pixel. Lines are drawn into the mask, each pixel keeping its largest
// coverage (so lines that meet or cross do not darken each other), and the
// mask is then painted into the layer's picture in the layer's colour. The
// small mask keeps the many scattered writes of a line layer in the cache.
class CoverageMask
{
public:
    CoverageMask(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    void cover(int x, int y, unsigned alpha)
    {
        if (unsigned(x) >= unsigned(m_width) || unsigned(y) >= unsigned(m_height))
            return;
        uchar &c = m_alpha[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
        if (alpha > c)
            c = uchar(alpha);
    }

    // Draws the covered pixels within `area` over `picture` in `colour`.
    void paint(QImage &picture, QRgb colour, const QRect &area) const;
    // Uncovers the pixels within `area`.
    void clear(const QRect &area);

private:
    int m_width;
    int m_height;
    std::vector<uchar> m_alpha;
};

} // namespace mapctl
