#include "CoverageMask.h"

#include "PixelBlend.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mapctl {

namespace {

// dst = s + dst * (255 - alpha of s) / 255 for each pixel, s the colour at
// the pixel's coverage: the colour laid over the picture.
inline void over(quint32 *dst, const uchar *alpha, const quint32 *colours, int count)
{
    int i = 0;
#ifdef __SSE2__
    // Four pixels at a time.
    for (; i + 4 <= count; i += 4) {
        quint32 four;
        std::memcpy(&four, alpha + i, sizeof four);
        if (four == 0)
            continue;
        const __m128i s = _mm_set_epi32(int(colours[alpha[i + 3]]), int(colours[alpha[i + 2]]),
                                        int(colours[alpha[i + 1]]), int(colours[alpha[i]]));
        overFour(dst + i, s);
    }
#endif
    for (; i < count; ++i) {
        const quint32 s = colours[alpha[i]];
        dst[i] = s + byteMul(dst[i], 255 - (s >> 24));
    }
}

// The memory of the last mask of this thread, all bytes zero.
std::vector<uchar> &spare()
{
    static thread_local std::vector<uchar> bytes;
    return bytes;
}

} // namespace

CoverageMask::CoverageMask(int width, int height)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_x0(m_width)
    , m_y0(m_height)
    , m_x1(-1)
    , m_y1(-1)
{
    const std::size_t size = std::size_t(m_width) * std::size_t(m_height);
    if (spare().size() >= size)
        m_alpha.swap(spare());
    else
        m_alpha.assign(size, 0);
}

CoverageMask::~CoverageMask()
{
    clear(QRect(0, 0, m_width, m_height));
    if (m_alpha.size() > spare().size())
        m_alpha.swap(spare());
}

QRect CoverageMask::covered() const
{
    return m_x1 < m_x0 ? QRect() : QRect(QPoint(m_x0, m_y0), QPoint(m_x1, m_y1));
}

void CoverageMask::stamp(int x, int y, const uchar *alpha, int side)
{
    const int i0 = std::max(0, -x), j0 = std::max(0, -y);
    const int i1 = std::min(side, m_width - x), j1 = std::min(side, m_height - y);
    if (i0 >= i1 || j0 >= j1)
        return;
    for (int j = j0; j < j1; ++j) {
        // From the first column within the mask on.
        const uchar *src = alpha + std::size_t(j) * std::size_t(side) + std::size_t(i0);
        uchar *dst = m_alpha.data() + std::size_t(y + j) * std::size_t(m_width) + std::size_t(x + i0);
        for (int i = 0; i < i1 - i0; ++i)
            dst[i] = std::max(dst[i], src[i]);
    }
    touch(x + i0, y + j0, x + i1 - 1, y + j1 - 1);
}

void CoverageMask::paint(QImage &picture, QRgb colour, const QRect &area) const
{
    const QRect r = area & covered() & QRect(0, 0, std::min(m_width, picture.width()), std::min(m_height, picture.height()));
    if (r.isEmpty())
        return;
    // The colour at each coverage, and what of the pixel below shows through.
    if (colour != m_tableColour || m_colours.empty()) {
        const quint32 c = qPremultiply(colour);
        m_colours.resize(256);
        for (quint32 a = 0; a < 256; ++a)
            m_colours[a] = byteMul(c, a);
        m_tableColour = colour;
    }
    const quint32 *colours = m_colours.data();
    uchar *bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    const int left = r.left(), end = r.right() + 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *src = m_alpha.data() + std::size_t(y) * std::size_t(m_width);
        auto *dst = reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride);
        int x = left;
        while (x < end) {
            // Most of a mask is empty: eight empty pixels are passed at once.
            if (x + 8 <= end) {
                quint64 eight;
                std::memcpy(&eight, src + x, sizeof eight);
                if (eight == 0) {
                    x += 8;
                    continue;
                }
            }
            // Without branches per pixel: coverage 0 leaves the pixel as it
            // is, 255 sets the colour.
            const int from = x, stop = std::min(end, x + 8);
            over(dst + from, src + from, colours, stop - from);
            x = stop;
        }
    }
}

void CoverageMask::paintAndClear(QImage &picture, QRgb colour, const QRect &area)
{
    paint(picture, colour, area);
    clear(area);
}

void CoverageMask::clear(const QRect &area)
{
    const QRect r = area & covered();
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(m_alpha.data() + std::size_t(y) * std::size_t(m_width) + std::size_t(r.left()),
                    r.width(), uchar(0));
    if (r == covered()) {
        m_x0 = m_width;
        m_y0 = m_height;
        m_x1 = m_y1 = -1;
    }
}

} // namespace mapctl
