#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wux {

// Each channel of a premultiplied ARGB32 pixel times a / 255, rounded as Qt's raster engine does.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// A premultiplied pixel drawn source-over another, as Qt's raster engine blends two of them.
inline std::uint32_t sourceOver(std::uint32_t source, std::uint32_t destination)
{
    return source + byteMul(destination, 255 - (source >> 24));
}

// The grey pixel whose four channels are all v (0 to 255).
inline std::uint32_t allChannels(std::uint32_t v)
{
    return v * 0x01010101u;
}

// Line operations on premultiplied ARGB32 pixels: the scalar formulas above, four pixels at a time
// where the processor allows; every result is the same to the bit.
class PixelLines
{
public:
    // The colour layer whitened outside the shapes, with the inner shade (when given) under the
    // white: colour = (255 − shape alpha) in every channel + (shade source-over colour) × shape
    // alpha / 255. With `cut`, also cut = (that colour over white) × shape alpha / 255, the colour cut
    // to the shapes, as cutToShapes makes it.
    static void whitenOutside(std::uint32_t* color, const std::uint32_t* shapes, const std::uint32_t* shade,
                              std::uint32_t* cut, int count);

    // to = (colour over white) × shape alpha / 255: the colour cut to the shapes.
    static void cutToShapes(std::uint32_t* to, const std::uint32_t* color, const std::uint32_t* shapes, int count);

    // to = image source-over (shade source-over under), where under is `under` or, when that is null,
    // to itself; without a shade, image source-over under.
    static void drawOver(std::uint32_t* to, const std::uint32_t* under, const std::uint32_t* shade,
                         const std::uint32_t* image, int count);

    // Black of each coverage byte drawn source-over to.
    static void blackOver(std::uint32_t* to, const std::uint8_t* coverage, int count);
};

#if defined(__SSE2__)
namespace simd {

// Each channel of four pixels times the factor (0 to 255) in the pixel's own 32-bit lane, / 255,
// rounded as byteMul: per channel t = c × a, (t + t / 256 + 128) / 256, all within 16 bits.
inline __m128i byteMul(__m128i x, __m128i a)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i pairs = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi32(pairs, pairs));
    __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi32(pairs, pairs));
    low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), half), 8);
    high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), half), 8);
    return _mm_packus_epi16(low, high);
}

inline __m128i alpha(__m128i x)
{
    return _mm_srli_epi32(x, 24);
}

inline __m128i inverse(__m128i a)
{
    return _mm_sub_epi32(_mm_set1_epi32(255), a);
}

inline __m128i sourceOver(__m128i source, __m128i destination)
{
    return _mm_add_epi32(source, byteMul(destination, inverse(alpha(source))));
}

inline __m128i allChannels(__m128i v)
{
    const __m128i twice = _mm_or_si128(v, _mm_slli_epi32(v, 8));
    return _mm_or_si128(twice, _mm_slli_epi32(twice, 16));
}

// Whether every lane of a 32-bit comparison holds.
inline bool all(__m128i comparison)
{
    return _mm_movemask_epi8(comparison) == 0xffff;
}

inline bool allEqual(__m128i x, int value)
{
    return all(_mm_cmpeq_epi32(x, _mm_set1_epi32(value)));
}

inline __m128i load(const std::uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store(std::uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

} // namespace simd
#endif

inline void PixelLines::whitenOutside(std::uint32_t* color, const std::uint32_t* shapes, const std::uint32_t* shade,
                                      std::uint32_t* cut, int count)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) {
        const __m128i inside = simd::alpha(simd::load(shapes + x));
        // Most pixels lie wholly outside or inside the shapes.
        if (simd::allEqual(inside, 0)) {
            simd::store(color + x, _mm_set1_epi32(-1));
            if (cut)
                simd::store(cut + x, _mm_setzero_si128());
            continue;
        }
        __m128i under = simd::load(color + x);
        if (shade)
            under = simd::sourceOver(simd::load(shade + x), under);
        const __m128i whitened = simd::allEqual(inside, 255)
            ? under
            : _mm_add_epi32(simd::allChannels(simd::inverse(inside)), simd::byteMul(under, inside));
        simd::store(color + x, whitened);
        if (cut) {
            const __m128i overWhite = _mm_add_epi32(whitened, simd::allChannels(simd::inverse(simd::alpha(whitened))));
            simd::store(cut + x, simd::byteMul(overWhite, inside));
        }
    }
#endif
    for (; x < count; ++x) {
        const std::uint32_t inside = shapes[x] >> 24;
        const std::uint32_t under = shade ? sourceOver(shade[x], color[x]) : color[x];
        color[x] = allChannels(255 - inside) + byteMul(under, inside);
        if (cut)
            cut[x] = byteMul(color[x] + allChannels(255 - (color[x] >> 24)), inside);
    }
}

inline void PixelLines::cutToShapes(std::uint32_t* to, const std::uint32_t* color, const std::uint32_t* shapes,
                                    int count)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) {
        const __m128i inside = simd::alpha(simd::load(shapes + x));
        if (simd::allEqual(inside, 0)) {
            simd::store(to + x, _mm_setzero_si128());
            continue;
        }
        const __m128i c = simd::load(color + x);
        const __m128i overWhite = _mm_add_epi32(c, simd::allChannels(simd::inverse(simd::alpha(c))));
        simd::store(to + x, simd::byteMul(overWhite, inside));
    }
#endif
    for (; x < count; ++x) {
        const std::uint32_t overWhite = color[x] + allChannels(255 - (color[x] >> 24));
        to[x] = byteMul(overWhite, shapes[x] >> 24);
    }
}

inline void PixelLines::drawOver(std::uint32_t* to, const std::uint32_t* under, const std::uint32_t* shade,
                                 const std::uint32_t* image, int count)
{
    const std::uint32_t* below = under ? under : to;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) {
        // An opaque image hides what lies under it; a transparent one leaves it.
        const __m128i top = simd::load(image + x);
        const __m128i topAlpha = simd::alpha(top);
        if (simd::allEqual(topAlpha, 255)) {
            simd::store(to + x, top);
            continue;
        }
        __m128i back = simd::load(below + x);
        if (shade) {
            const __m128i s = simd::load(shade + x);
            if (!simd::allEqual(s, 0))
                back = simd::sourceOver(s, back);
        }
        back = simd::allEqual(topAlpha, 0) ? _mm_add_epi32(top, back)
                                           : _mm_add_epi32(top, simd::byteMul(back, simd::inverse(topAlpha)));
        simd::store(to + x, back);
    }
#endif
    for (; x < count; ++x) {
        const std::uint32_t back = shade ? sourceOver(shade[x], below[x]) : below[x];
        to[x] = sourceOver(image[x], back);
    }
}

inline void PixelLines::blackOver(std::uint32_t* to, const std::uint8_t* coverage, int count)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) {
        std::uint32_t four = 0;
        std::memcpy(&four, coverage + x, 4);
        if (four == 0)
            continue;
        if (four == 0xffffffffu) {
            simd::store(to + x, _mm_set1_epi32(int(0xff000000u)));
            continue;
        }
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero), zero);
        simd::store(to + x, _mm_add_epi32(_mm_slli_epi32(a, 24), simd::byteMul(simd::load(to + x), simd::inverse(a))));
    }
#endif
    for (; x < count; ++x) {
        const std::uint32_t a = coverage[x];
        if (a != 0)
            to[x] = (a << 24) + byteMul(to[x], 255 - a);
    }
}

} // namespace wux
