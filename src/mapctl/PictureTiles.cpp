/*
 * Finds which 16 by 16 pixel tiles of a 32-bit premultiplied picture hold anything, and lays
 * pictures over a frame in those tiles alone. scan() fills m_held, one byte per tile, and must
 * have run on the same picture before blendOnto() or compose() uses the marks. Both turn a row of
 * tiles into pixel stretches with heldRuns() and blend each stretch with over(). The work is
 * handed out in bands of rows through DrawingBands::run(), and no row of the frame depends on
 * another. Input whose size or depth does not fit is skipped without an error.
 */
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
// Each use first checks that the row this far down still exists, so no address past the last row
// is formed.
constexpr int kAhead = 4; // rows fetched ahead
#endif

// dst = src + dst * (255 - alpha of src) / 255 for each pixel, with
// byteMul's rounding (QPainter's): transparent pixels leave dst as it is,
// opaque ones replace it.
void over(quint32 *dst, const quint32 *src, int count)
{
    // One index runs through all the loops: with SSE2, 23 pixels are done as one block of sixteen,
    // one of four and three single ones; without it the last loop does them all.
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
    const auto four = [&](int at, __m128i s) {
        // The mask has one bit per byte, so 0xffff means that all four pixels are zero as whole
        // values, not just in their alpha.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff)
            return; // all four transparent
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask)) == 0xffff)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + at), s); // all four opaque
        else
            overFour(dst + at, s);
    };
    // Sixteen at a time: most of a held tile is transparent.
    for (; i + 16 <= count; i += 16) {
        // Unaligned loads, since nothing here guarantees how the rows of the pictures are aligned.
        const auto *from = reinterpret_cast<const __m128i *>(src + i);
        const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
        // The OR of sixteen pixels is zero only when each of them is zero, so one comparison skips
        // the whole block.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), zero))
            == 0xffff)
            continue;
        four(i, a);
        four(i + 4, b);
        four(i + 8, c);
        four(i + 12, d);
    }
    for (; i + 4 <= count; i += 4)
        four(i, _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i)));
#endif
    for (; i < count; ++i) {
        // Needs premultiplied input: no channel of s exceeds its alpha, so the sum stays within
        // 255 and carries nothing into the next channel. For example 0x80404040 over opaque white:
        // alpha 128 leaves 127 of dst, giving alpha 128 + 127 = 255 and colour 64 + 127 = 191.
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
    // Gathers all bits without leaving early; scan() passes at most kSide pixels at a time.
    quint32 any = 0;
    for (int i = 0; i < count; ++i)
        any |= p[i];
    return any == 0;
}

} // namespace

// Empties m_held, which is what blendOnto() and compose() test, so a cleared object marks nothing
// until the next scan().
void PictureTiles::clear()
{
    m_size = QSize();
    m_columns = m_rows = 0;
    m_held.clear();
}

void PictureTiles::scan(const QImage &picture, const QRect &bounds)
{
    // The size is recorded even if nothing is found below: a blank picture still counts as
    // scanned, with no tile held.
    m_size = picture.size();
    // Rounded up, so a partial tile at the edge counts: 100 pixels give (100 + 15) / 16 = 7
    // columns, the last one 4 pixels wide.
    m_columns = (m_size.width() + kSide - 1) / kSide;
    m_rows = (m_size.height() + kSide - 1) / kSide;
    m_held.assign(std::size_t(m_columns) * std::size_t(m_rows), 0);
    const QRect area = bounds & picture.rect();
    if (area.isEmpty() || picture.depth() != 32)
        return;
    // QRect's right() and bottom() are the last pixels inside, so c1 and r1 are inclusive as well.
    const int c0 = area.left() / kSide, c1 = area.right() / kSide;
    const int r0 = area.top() / kSide, r1 = area.bottom() / kSide;
    // The bands count rows of tiles from 0, hence the added r0. Splitting by whole rows of tiles
    // keeps two different rows from writing the same byte of m_held.
    DrawingBands::run(DrawingBands::bandsFor(area.size()), r1 - r0 + 1, [&](int, int top, int bottom) {
        for (int r = r0 + top; r <= r0 + bottom; ++r) {
            const int y0 = std::max(area.top(), r * kSide), y1 = std::min(area.bottom(), r * kSide + kSide - 1);
            uchar *row = m_held.data() + std::size_t(r) * std::size_t(m_columns);
            for (int y = y0; y <= y1; ++y) {
                const auto *line = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
                for (int c = c0; c <= c1; ++c) {
                    // A tile already marked is not read again; one visible pixel is enough.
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

// Relies on scan() storing nothing but 0 and 1.
int PictureTiles::heldCount() const
{
    return int(std::count(m_held.begin(), m_held.end(), uchar(1)));
}

// Joins neighbouring held tiles so that over() gets long stretches. In a picture 100 pixels wide
// with columns 1, 2 and 6 held, the runs are [16, 48) and [96, 100), the last cut at the width.
// The row must lie within the scanned picture.
void PictureTiles::heldRuns(int r, std::vector<std::pair<int, int>> &runs) const
{
    const uchar *row = m_held.data() + std::size_t(r) * std::size_t(m_columns);
    const int width = m_size.width();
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
}

void PictureTiles::compose(const QImage &below, const QImage *layer, const PictureTiles *layerTiles,
                           const QImage &above, const PictureTiles &aboveTiles, QImage &frame,
                           const PictureTiles *only)
{
    const QSize size = frame.size();
    // A layer that does not fit is dropped, and the frame is still made from the other pictures.
    if (!layer || !layerTiles || layerTiles->m_held.empty() || layer->size() != size || layer->depth() != 32
        || layerTiles->m_size != size) {
        layer = nullptr;
        layerTiles = nullptr;
    }
    // Without a fitting `below`, or with an `only` that does not fit or was not scanned, the frame
    // stays untouched.
    if (below.size() != size || below.depth() != 32 || frame.depth() != 32
        || (only && (only->m_size != size || only->m_held.empty())))
        return;
    const bool withAbove = above.size() == size && above.depth() == 32 && aboveTiles.m_size == size
        && !aboveTiles.m_held.empty();
    // Taken once before the bands start, because bits() detaches a shared QImage and must not do
    // so from several threads.
    uchar *bits = frame.bits();
    const qsizetype stride = frame.bytesPerLine();
    // Rounded as in scan(), so with equal sizes r is a valid row for every tile map used here.
    const int rows = (size.height() + kSide - 1) / kSide;
    const qsizetype belowStride = below.bytesPerLine();
    const qsizetype layerStride = layer ? layer->bytesPerLine() : 0;
    const qsizetype aboveStride = withAbove ? above.bytesPerLine() : 0;
    const uchar *belowBits = below.constBits();
    const uchar *layerBits = layer ? layer->constBits() : nullptr;
    const uchar *aboveBits = withAbove ? above.constBits() : nullptr;
    DrawingBands::run(DrawingBands::bandsFor(size), rows, [&](int, int top, int bottom) {
        // Kept per band so that threads share no list. Without a layer or `above`, their runs stay
        // empty and the loops below do nothing for them.
        std::vector<std::pair<int, int>> layerRuns, aboveRuns, made, layerOver, aboveOver;
        for (int r = top; r <= bottom; ++r) {
            if (layer)
                layerTiles->heldRuns(r, layerRuns);
            if (withAbove)
                aboveTiles.heldRuns(r, aboveRuns);
            if (only)
                only->heldRuns(r, made);
            else
                made.assign(1, {0, size.width()});
            if (made.empty())
                continue;
            // The runs laid over, each within the stretches made.
            const auto within = [&](const std::vector<std::pair<int, int>> &runs,
                                    std::vector<std::pair<int, int>> &cut) {
                // Both lists are sorted and free of overlaps. A run [16, 64) against the stretches
                // [0, 32) and [48, 96) gives [16, 32) and [48, 64).
                cut.clear();
                std::size_t m = 0;
                for (const auto &[x0, x1] : runs) {
                    // m is not set back for the next run: a stretch that ends before this run also
                    // ends before the later ones. k walks on separately, since one stretch can
                    // meet several runs.
                    while (m < made.size() && made[m].second <= x0)
                        ++m;
                    for (std::size_t k = m; k < made.size() && made[k].first < x1; ++k)
                        cut.emplace_back(std::max(x0, made[k].first), std::min(x1, made[k].second));
                }
            };
            within(layerRuns, layerOver);
            within(aboveRuns, aboveOver);
            const int y0 = r * kSide, y1 = std::min(size.height() - 1, y0 + kSide - 1);
            for (int y = y0; y <= y1; ++y) {
                auto *dst = reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride);
#ifdef __SSE2__
                // The held tiles a few rows further down are fetched while
                // this row is made (see blendOnto()).
                if (y + kAhead < size.height()) {
                    // A step of 16 pixels is 64 bytes, one cache line on common x86 processors.
                    const auto fetch = [&](const std::vector<std::pair<int, int>> &runs, const uchar *of,
                                           qsizetype ofStride) {
                        const uchar *row = of + qsizetype(y + kAhead) * ofStride;
                        for (const auto &[x0, x1] : runs)
                            for (int x = x0; x < x1; x += 16)
                                _mm_prefetch(reinterpret_cast<const char *>(row + x * 4), _MM_HINT_T0);
                    };
                    fetch(layerOver, layerBits, layerStride);
                    fetch(aboveOver, aboveBits, aboveStride);
                    if (only) {
                        // Only some tiles are made: the copy's memory there too.
                        fetch(made, belowBits, belowStride);
                        fetch(made, bits, stride);
                    }
                }
#endif
                // The order matters, since over() blends with what dst already holds: the copy
                // first replaces the old pixels, then `layer` and `above` go on top. Making the
                // same tiles again therefore does not darken them.
                const auto *from = reinterpret_cast<const quint32 *>(belowBits + qsizetype(y) * belowStride);
                for (const auto &[m0, m1] : made)
                    std::memcpy(dst + m0, from + m0, std::size_t(m1 - m0) * 4);
                for (const auto &[x0, x1] : layerOver)
                    over(dst + x0, reinterpret_cast<const quint32 *>(layerBits + qsizetype(y) * layerStride) + x0,
                         x1 - x0);
                for (const auto &[x0, x1] : aboveOver)
                    over(dst + x0, reinterpret_cast<const quint32 *>(aboveBits + qsizetype(y) * aboveStride) + x0,
                         x1 - x0);
            }
        }
    });
}

void PictureTiles::blendOnto(const QImage &picture, QImage &frame) const
{
    // The tile marks are positions in the scanned picture, so another size would apply them to the
    // wrong pixels.
    if (picture.size() != m_size || frame.size() != m_size || picture.depth() != 32 || frame.depth() != 32
        || m_held.empty())
        return;
    // As in compose(), a shared frame is detached here and not inside the bands.
    uchar *bits = frame.bits();
    const qsizetype stride = frame.bytesPerLine();
    const int width = m_size.width(), height = m_size.height();
    DrawingBands::run(DrawingBands::bandsFor(m_size), m_rows, [&](int, int top, int bottom) {
        std::vector<std::pair<int, int>> runs; // x0, x1 (exclusive) of the held tiles of a row of tiles
        for (int r = top; r <= bottom; ++r) {
            heldRuns(r, runs);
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
                // Picture and frame have the same size, so one stretch serves both.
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
    // The bands count single pixel rows here, not rows of tiles.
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
    // Only the pixels of a row are copied, not its padding, as the two strides may differ: 100
    // pixels of 32 bits are 400 bytes.
    const std::size_t bytes = std::size_t(from.width()) * std::size_t(from.depth() / 8);
    DrawingBands::run(DrawingBands::bandsFor(from.size()), from.height(), [&](int, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            std::memcpy(bits + qsizetype(y) * stride, from.constScanLine(y), bytes);
    });
}

} // namespace mapctl
