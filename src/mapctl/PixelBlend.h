#pragma once

#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mapctl {

// Small pixel helpers for drawing straight into premultiplied ARGB pictures.

// floor() without a library call; for pixel coordinates well within int range.
inline int ifloor(double v)
{
    const int i = int(v);
    return i - (v < double(i));
}

// Each of the four bytes of `x` times `a` / 255.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

#ifdef __SSE2__
// Four premultiplied pixels `s` laid over the four at `dst`, each channel in
// 16 bits: the same arithmetic as byteMul(), so the same result.
inline void overFour(quint32 *dst, __m128i s)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i shows = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
    shows = _mm_or_si128(shows, _mm_slli_epi32(shows, 16));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(shows, shows));
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(shows, shows));
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_add_epi32(s, _mm_packus_epi16(lo, hi)));
}
#endif

// Draws `sprite` over `picture` with its top left corner at (x, y); both
// premultiplied ARGB. Only the picture's rows `top` to `bottom` are written.
inline void blendSprite(QImage &picture, const QImage &sprite, int x, int y, int top = 0,
                        int bottom = std::numeric_limits<int>::max())
{
    const int sx0 = std::max(0, -x), sy0 = std::max(std::max(0, top) - y, 0);
    const int sx1 = std::min(sprite.width(), picture.width() - x);
    const int sy1 = std::min(sprite.height(), std::min(picture.height() - 1, bottom) + 1 - y);
    for (int sy = sy0; sy < sy1; ++sy) {
        const auto *src = reinterpret_cast<const quint32 *>(sprite.constScanLine(sy));
        auto *dst = reinterpret_cast<quint32 *>(picture.scanLine(y + sy)) + x;
        for (int sx = sx0; sx < sx1; ++sx) {
            const quint32 s = src[sx];
            const quint32 a = s >> 24;
            if (a == 0)
                continue;
            dst[sx] = a == 255 ? s : s + byteMul(dst[sx], 255 - a);
        }
    }
}

} // namespace mapctl
