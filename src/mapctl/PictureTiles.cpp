#include "PictureTiles.h"

#include "DrawingBands.h"
#include "PixelBlend.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mapctl {

namespace {

#ifdef __SSE2__
constexpr int kAhead = 4; // rows fetched ahead
#endif

// dst = src + dst * (255 - alpha of src) / 255 for each pixel, with
// byteMul's rounding (QPainter's): transparent pixels leave dst as it is,
// opaque ones replace it.
void over(quint32 *dst, const quint32 *src, int count)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff)
            continue; // all four transparent
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), s);
            continue; // all four opaque
        }
        overFour(dst + i, s);
    }
#endif
    for (; i < count; ++i) {
        const quint32 s = src[i];
        const quint32 a = s >> 24;
        if (a == 255)
            dst[i] = s;
        else if (s != 0)
            dst[i] = s + byteMul(dst[i], 255 - a);
    }
}

// Whether `count` pixels from `p` are all fully transparent.
bool transparent(const quint32 *p, int count)
{
    quint32 any = 0;
    for (int i = 0; i < count; ++i)
        any |= p[i];
    return any == 0;
}

} // namespace

void PictureTiles::clear()
{
    m_size = QSize();
    m_columns = m_rows = 0;
    m_held.clear();
}

void PictureTiles::scan(const QImage &picture, const QRect &bounds)
{
    m_size = picture.size();
    m_columns = (m_size.width() + kSide - 1) / kSide;
    m_rows = (m_size.height() + kSide - 1) / kSide;
    m_held.assign(std::size_t(m_columns) * std::size_t(m_rows), 0);
    const QRect area = bounds & picture.rect();
    if (area.isEmpty() || picture.depth() != 32)
        return;
    const int c0 = area.left() / kSide, c1 = area.right() / kSide;
    const int r0 = area.top() / kSide, r1 = area.bottom() / kSide;
    DrawingBands::run(DrawingBands::bandsFor(area.size()), r1 - r0 + 1, [&](int, int top, int bottom) {
        for (int r = r0 + top; r <= r0 + bottom; ++r) {
            const int y0 = std::max(area.top(), r * kSide), y1 = std::min(area.bottom(), r * kSide + kSide - 1);
            uchar *row = m_held.data() + std::size_t(r) * std::size_t(m_columns);
            for (int y = y0; y <= y1; ++y) {
                const auto *line = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
                for (int c = c0; c <= c1; ++c) {
                    if (row[c])
                        continue;
                    const int x0 = std::max(area.left(), c * kSide);
                    const int x1 = std::min(area.right(), c * kSide + kSide - 1);
                    if (!transparent(line + x0, x1 - x0 + 1))
                        row[c] = 1;
                }
            }
        }
    });
}

int PictureTiles::heldCount() const
{
    return int(std::count(m_held.begin(), m_held.end(), uchar(1)));
}

void PictureTiles::blendOnto(const QImage &picture, QImage &frame) const
{
    if (picture.size() != m_size || frame.size() != m_size || picture.depth() != 32 || frame.depth() != 32
        || m_held.empty())
        return;
    uchar *bits = frame.bits();
    const qsizetype stride = frame.bytesPerLine();
    const int width = m_size.width(), height = m_size.height();
    DrawingBands::run(DrawingBands::bandsFor(m_size), m_rows, [&](int, int top, int bottom) {
        std::vector<std::pair<int, int>> runs; // x0, x1 (exclusive) of the held tiles of a row of tiles
        for (int r = top; r <= bottom; ++r) {
            const uchar *row = m_held.data() + std::size_t(r) * std::size_t(m_columns);
            runs.clear();
            for (int c = 0; c < m_columns;) {
                if (!row[c]) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < m_columns && row[end])
                    ++end;
                runs.emplace_back(c * kSide, std::min(width, end * kSide));
                c = end;
            }
            if (runs.empty())
                continue;
            // Pixel row by pixel row, left to right: the memory is read in
            // the order it lies in.
            const int y0 = r * kSide, y1 = std::min(height - 1, y0 + kSide - 1);
            const uchar *from = picture.constBits();
            const qsizetype fromStride = picture.bytesPerLine();
            for (int y = y0; y <= y1; ++y) {
                auto *dst = reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride);
                const auto *src = reinterpret_cast<const quint32 *>(from + qsizetype(y) * fromStride);
#ifdef __SSE2__
                // The runs' memory a few rows further down is fetched while
                // this row is laid over: the runs are short, too short for
                // the processor to foresee.
                if (y + kAhead < height) {
                    const uchar *nextDst = bits + qsizetype(y + kAhead) * stride;
                    const uchar *nextSrc = from + qsizetype(y + kAhead) * fromStride;
                    for (const auto &[x0, x1] : runs)
                        for (int x = x0; x < x1; x += 16) {
                            _mm_prefetch(reinterpret_cast<const char *>(nextDst + x * 4), _MM_HINT_T0);
                            _mm_prefetch(reinterpret_cast<const char *>(nextSrc + x * 4), _MM_HINT_T0);
                        }
                }
#endif
                for (const auto &[x0, x1] : runs)
                    over(dst + x0, src + x0, x1 - x0);
            }
        }
    });
}

void PictureTiles::fill(QImage &frame, quint32 pixel)
{
    if (frame.depth() != 32)
        return;
    uchar *bits = frame.bits();
    const qsizetype stride = frame.bytesPerLine();
    const int width = frame.width();
    DrawingBands::run(DrawingBands::bandsFor(frame.size()), frame.height(), [&](int, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            std::fill_n(reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride), width, pixel);
    });
}

void PictureTiles::copy(const QImage &from, QImage &frame)
{
    if (from.size() != frame.size() || from.depth() != frame.depth())
        return;
    uchar *bits = frame.bits();
    const qsizetype stride = frame.bytesPerLine();
    const std::size_t bytes = std::size_t(from.width()) * std::size_t(from.depth() / 8);
    DrawingBands::run(DrawingBands::bandsFor(from.size()), from.height(), [&](int, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            std::memcpy(bits + qsizetype(y) * stride, from.constScanLine(y), bytes);
    });
}

} // namespace mapctl
