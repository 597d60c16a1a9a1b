#include "ScaledFrame.h"

#include "DrawingBands.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mapctl {

namespace {

// The raster engine fetches a row's source pixels this many at a time, each
// time starting again from the exact position of the first.
constexpr int kFetched = 2048;
constexpr double kFixed = 65536.0;

// A stretch of device pixels in a row: `length` pixels from `at` that show
// the source pixels from `from` on, one each (`repeat` false), or all the
// one at `from` (`repeat` true).
struct Run
{
    int at = 0;
    int from = 0;
    int length = 0;
    bool repeat = false;
};

// Fills `runs` from the source column of each device column.
void runsOf(const std::vector<int> &columns, int first, std::vector<Run> &runs)
{
    runs.clear();
    const int n = int(columns.size());
    for (int i = 0; i < n;) {
        int end = i + 1;
        if (end < n && columns[std::size_t(end)] == columns[std::size_t(i)]) {
            while (end < n && columns[std::size_t(end)] == columns[std::size_t(i)])
                ++end;
            runs.push_back(Run{first + i, columns[std::size_t(i)], end - i, true});
        } else {
            while (end < n && columns[std::size_t(end)] == columns[std::size_t(end) - 1] + 1)
                ++end;
            runs.push_back(Run{first + i, columns[std::size_t(i)], end - i, false});
        }
        i = end;
    }
}

// Room after a row's pixels in the row buffer: runs are copied in whole
// groups of eight pixels, and what lands beyond a run is written over by the
// next.
constexpr int kSlack = 8;

// Writes a row's runs into `row` (the runs' device columns counted from
// `first`) from `src`, a source row of `width` pixels.
void gather(quint32 *row, int first, const quint32 *src, int width, const std::vector<Run> &runs)
{
    for (const Run &r : runs) {
        quint32 *d = row + (r.at - first);
        const quint32 *s = src + r.from;
#ifdef __SSE2__
        if (r.repeat) {
            const __m128i v = _mm_set1_epi32(int(s[0]));
            for (int k = 0; k < r.length; k += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + k), v);
            continue;
        }
        if (r.from + ((r.length + 7) & ~7) <= width) {
            _mm_prefetch(reinterpret_cast<const char *>(s + 64), _MM_HINT_T0);
            for (int k = 0; k < r.length; k += 8) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + k));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + k + 4));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + k), a);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(d + k + 4), b);
            }
            continue;
        }
#endif
        if (r.repeat)
            std::fill_n(d, r.length, s[0]);
        else
            std::copy_n(s, r.length, d);
    }
}

// A rectangle of the clip: its source columns, as runs and as groups of
// eight device columns, each group from up to sixteen source pixels on from
// `base` (-1: farther apart). The groups start `head` columns in, where the
// frame's rows reach a multiple of 32 bytes; the columns before them and
// after the last whole group are taken one by one.
struct Part
{
    QRect rect;
    std::vector<int> columns;
    std::vector<Run> runs;
    int head = 0;
    std::vector<int> base;
    std::vector<qint32> deltas; // eight per group
};

void groupsOf(Part &part, int width)
{
    const int n = int(part.columns.size());
    part.head = std::min(part.head, n);
    const int groups = (n - part.head) / 8;
    part.base.assign(std::size_t(groups), -1);
    part.deltas.assign(std::size_t(groups) * 8, 0);
    for (int g = 0; g < groups; ++g) {
        const int first = part.head + g * 8;
        const int b = part.columns[std::size_t(first)];
        bool near = b + 16 <= width;
        for (int k = 0; k < 8 && near; ++k) {
            const int d = part.columns[std::size_t(first + k)] - b;
            near = d >= 0 && d < 16;
            part.deltas[std::size_t(g) * 8 + std::size_t(k)] = d;
        }
        if (near)
            part.base[std::size_t(g)] = b;
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define GELVO_WIDE_GATHER 1
// A device row of the part gathered from `src` straight into the frame's
// row `row` (the part's first column), eight pixels at a time by the
// processor's permutes: each group's pixels are picked from the sixteen
// source pixels from its base. The groups are streamed past the cache where
// they land on 32 bytes (the frame is not read again soon).
__attribute__((target("avx2"))) void gatherWide(quint32 *row, const quint32 *src, const Part &part)
{
    const int n = int(part.columns.size());
    const int *columns = part.columns.data();
    for (int i = 0; i < part.head; ++i)
        row[i] = src[columns[i]];
    const __m256i seven = _mm256_set1_epi32(7);
    const int groups = int(part.base.size());
    quint32 *d = row + part.head;
    const bool aligned = (reinterpret_cast<quintptr>(d) & 31) == 0;
    for (int g = 0; g < groups; ++g, d += 8) {
        const int b = part.base[std::size_t(g)];
        __m256i v;
        if (b < 0) {
            const int *c = columns + part.head + g * 8;
            v = _mm256_setr_epi32(int(src[c[0]]), int(src[c[1]]), int(src[c[2]]), int(src[c[3]]), int(src[c[4]]),
                                  int(src[c[5]]), int(src[c[6]]), int(src[c[7]]));
        } else {
            const __m256i pick = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(part.deltas.data() + g * 8));
            const __m256i lo = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + b)), pick);
            const __m256i hi = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + b + 8)), pick);
            v = _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(pick, seven));
        }
        if (aligned)
            _mm256_stream_si256(reinterpret_cast<__m256i *>(d), v);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), v);
    }
    for (int i = part.head + groups * 8; i < n; ++i)
        row[i] = src[columns[i]];
}
#endif

std::atomic<bool> wideAllowed{true};

bool wideGather()
{
#ifdef GELVO_WIDE_GATHER
    static const bool has = __builtin_cpu_supports("avx2");
    return has && wideAllowed;
#else
    return false;
#endif
}

// Copies `count` pixels to `to`, past the cache where the memory allows it:
// the frame is not read again soon.
void store(quint32 *to, const quint32 *from, int count)
{
    int i = 0;
#ifdef __SSE2__
    for (; i < count && (reinterpret_cast<quintptr>(to + i) & 15) != 0; ++i)
        to[i] = from[i];
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i *>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i)));
#endif
    for (; i < count; ++i)
        to[i] = from[i];
}

} // namespace

void ScaledFrame::setWideGather(bool allowed)
{
    wideAllowed = allowed;
}

bool ScaledFrame::paint(QPainter &p, const QImage &picture, const QRectF &target, const QRectF &source)
{
    QPaintEngine *engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image || picture.isNull())
        return false;
    auto *image = static_cast<QImage *>(engine->paintDevice());
    // Replacing pixels copies them bit for bit, also a premultiplied
    // picture's into a window of RGB32 (the backing store of some platforms).
    const bool same = image->format() == picture.format()
        && (picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32);
    const bool intoOpaque = picture.format() == QImage::Format_ARGB32_Premultiplied
        && image->format() == QImage::Format_RGB32;
    if (!same && !intoOpaque)
        return false;
    if (p.opacity() != 1.0 || p.renderHints().testFlag(QPainter::Antialiasing)
        || p.renderHints().testFlag(QPainter::SmoothPixmapTransform)
        || p.compositionMode() != QPainter::CompositionMode_Source)
        return false;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0.0) || !(t.m22() > 0.0))
        return false;
    if (target.isEmpty() || !(source.width() > 0.0) || !(source.height() > 0.0))
        return true;
    const QRectF bounds = t.mapRect(target);
    constexpr double kMost = 0x7fff;
    if (target.width() > kMost || target.height() > kMost || bounds.left() < -kMost || bounds.top() < -kMost
        || bounds.right() > kMost || bounds.bottom() > kMost || t.m11() >= 512 || t.m22() >= 512)
        return false;

    // The device pixels painted: the target rounded to whole pixels, within
    // the clip (a rectangle, rounded the same way) and the engine's own clip.
    QRect painted(QPoint(qRound(bounds.left()), qRound(bounds.top())),
                  QPoint(qRound(bounds.right()) - 1, qRound(bounds.bottom()) - 1));
    painted &= image->rect();
    QRegion clip(painted);
    if (p.hasClipping()) {
        if (p.clipRegion().rectCount() > 1)
            return false;
        const QRectF c = t.mapRect(p.clipBoundingRect());
        clip &= QRect(QPoint(qRound(c.left()), qRound(c.top())), QPoint(qRound(c.right()) - 1, qRound(c.bottom()) - 1));
    }
    if (!engine->systemClip().isEmpty())
        clip &= engine->systemClip();
    if (clip.isEmpty())
        return true;

    // From device pixel centres to source pixels, as the engine maps them
    // (shifted by a 65536th, which rounds its fixed point the right way).
    QTransform toDevice = t;
    toDevice.translate(target.x(), target.y());
    toDevice.scale(target.width() / source.width(), target.height() / source.height());
    toDevice.translate(-source.x(), -source.y());
    QTransform shift;
    shift.translate(1.0 / kFixed, 1.0 / kFixed);
    bool invertible = false;
    const QTransform inv = (shift * toDevice).inverted(&invertible);
    if (!invertible)
        return false;
    const double f1 = inv.m11() * inv.m11() + inv.m21() * inv.m21();
    const double f2 = inv.m12() * inv.m12() + inv.m22() * inv.m22();
    if (!(f1 < 1e4 && f2 < 1e4 && f1 > 1.0 / kFixed && f2 > 1.0 / kFixed && std::abs(inv.dx()) < 1e4
          && std::abs(inv.dy()) < 1e4))
        return false;
    // The engine samples in 16.16 fixed point while every position fits an
    // int; the painted corners (positions grow or fall monotonically) tell.
    const QRect box = clip.boundingRect();
    const int step = int(inv.m11() * kFixed);
    for (const double x : {box.left() + 0.5, box.right() + 0.5})
        for (const double y : {box.top() + 0.5, box.bottom() + 0.5}) {
            const double fx = (inv.m21() * y + inv.m11() * x + inv.dx()) * kFixed;
            const double fy = (inv.m22() * y + inv.m12() * x + inv.dy()) * kFixed;
            if (std::abs(fx) + std::abs(double(step)) * (kFetched + 1) > double(std::numeric_limits<int>::max()) / 2
                || std::abs(fy) > double(std::numeric_limits<int>::max()) / 2)
                return false;
        }

    // Source pixels are taken from the part of the picture `source` covers.
    const int left = std::max(0, int(std::floor(source.left())));
    const int right = std::min(picture.width(), int(std::ceil(source.right()))) - 1;
    const int top = std::max(0, int(std::floor(source.top())));
    const int bottom = std::min(picture.height(), int(std::ceil(source.bottom()))) - 1;
    if (left > right || top > bottom)
        return true;

    // Per rectangle of the clip: the source columns of its rows (each row's
    // stretch starts at the rectangle's left edge).
    std::vector<Part> parts;
    const bool wide = wideGather();
    for (const QRect &r : clip) {
        Part part;
        part.rect = r;
        part.columns.resize(std::size_t(r.width()));
        for (int x0 = r.left(); x0 <= r.right(); x0 += kFetched) {
            const int length = std::min(kFetched, r.right() + 1 - x0);
            // Along a row only x changes: the row's y does not move the
            // column (the transform neither turns nor shears).
            int fx = int((inv.m11() * (x0 + 0.5) + inv.dx()) * kFixed);
            for (int i = 0; i < length; ++i) {
                part.columns[std::size_t(x0 - r.left() + i)] = std::clamp(fx >> 16, left, right);
                fx += step;
            }
        }
        if (wide) {
            // Rows of a 32-bit frame start on 4 bytes at least.
            const quintptr at = reinterpret_cast<quintptr>(image->constBits() + qsizetype(r.top()) * image->bytesPerLine())
                + quintptr(r.left()) * 4;
            part.head = int(((32 - (at & 31)) & 31) / 4);
            groupsOf(part, picture.width());
        }
        else
            runsOf(part.columns, r.left(), part.runs);
        parts.push_back(std::move(part));
    }
    std::vector<int> sourceRows(std::size_t(image->height()), -1);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const int fy = int((inv.m22() * (y + 0.5) + inv.dy()) * kFixed);
        sourceRows[std::size_t(y)] = std::clamp(fy >> 16, top, bottom);
    }

    // The painter draws into this very memory: no copy is made.
    uchar *bits = const_cast<uchar *>(image->constBits());
    const qsizetype stride = image->bytesPerLine();
    const uchar *from = picture.constBits();
    const qsizetype fromStride = picture.bytesPerLine();
    const int width = picture.width();
    DrawingBands::run(DrawingBands::bandsFor(box.size()), box.height(), [&](int, int first, int last) {
        std::vector<quint32> buffer;
        for (const Part &part : parts) {
            const int y0 = std::max(part.rect.top(), box.top() + first);
            const int y1 = std::min(part.rect.bottom(), box.top() + last);
            buffer.resize(std::size_t(part.rect.width() + kSlack + 8));
            int gathered = -1; // the source row in the buffer
            for (int y = y0; y <= y1; ++y) {
                const int sy = sourceRows[std::size_t(y)];
                // A row that shows the same source row as the one above it
                // shows the buffer again.
                if (sy != gathered) {
#ifdef __SSE2__
                    // The next source row is fetched while this one is
                    // gathered: the gather is too irregular to be foreseen.
                    if (y < y1 && sourceRows[std::size_t(y) + 1] != sy) {
                        const uchar *next = from + qsizetype(sourceRows[std::size_t(y) + 1]) * fromStride;
                        for (int x = part.columns.front(); x <= part.columns.back(); x += 16)
                            _mm_prefetch(reinterpret_cast<const char *>(next + x * 4), _MM_HINT_T0);
                    }
#endif
                    const auto *src = reinterpret_cast<const quint32 *>(from + qsizetype(sy) * fromStride);
#ifdef GELVO_WIDE_GATHER
                    // Straight into the frame: a repeated source row is
                    // gathered again from the cache, cheaper than copied.
                    if (wide) {
                        gatherWide(reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride) + part.rect.left(), src,
                                   part);
                        continue;
                    }
#endif
                    gather(buffer.data(), part.rect.left(), src, width, part.runs);
                    gathered = sy;
                }
                store(reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride) + part.rect.left(), buffer.data(),
                      part.rect.width());
            }
        }
#ifdef __SSE2__
        _mm_sfence(); // the streamed pixels are seen by the other threads
#endif
    });
    return true;
}

} // namespace mapctl
