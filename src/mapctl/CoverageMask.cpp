#include "CoverageMask.h"

#include "PixelBlend.h"

#include <cstring>

namespace mapctl {

CoverageMask::CoverageMask(int width, int height)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_alpha(std::size_t(m_width) * std::size_t(m_height), 0)
{
}

void CoverageMask::paint(QImage &picture, QRgb colour, const QRect &area) const
{
    const QRect r = area & QRect(0, 0, std::min(m_width, picture.width()), std::min(m_height, picture.height()));
    const quint32 c = qPremultiply(colour);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *src = m_alpha.data() + std::size_t(y) * std::size_t(m_width);
        auto *dst = reinterpret_cast<quint32 *>(picture.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            // Most of a mask is empty: eight empty pixels are passed at once.
            if ((x & 7) == 0 && x + 8 <= r.right() + 1) {
                quint64 eight;
                std::memcpy(&eight, src + x, sizeof eight);
                if (eight == 0) {
                    x += 7;
                    continue;
                }
            }
            const quint32 a = src[x];
            if (a == 0)
                continue;
            const quint32 s = a == 255 ? c : byteMul(c, a);
            const quint32 sa = s >> 24;
            dst[x] = sa == 255 ? s : s + byteMul(dst[x], 255 - sa);
        }
    }
}

void CoverageMask::clear(const QRect &area)
{
    const QRect r = area & QRect(0, 0, m_width, m_height);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(m_alpha.data() + std::size_t(y) * std::size_t(m_width) + std::size_t(r.left()),
                    r.width(), uchar(0));
}

} // namespace mapctl
