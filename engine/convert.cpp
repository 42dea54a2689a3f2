// Conversions between integer slots and float samples.
//
// Single passes the compiler can vectorise. Src and Dest may be the same
// block: each item is read before its own place is written, and no other
// place is touched.
#include "Plenvox.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr float kScale = 2147483648.0f;          // SampleScale, exact as a float
constexpr float kInverseScale = 1.0f / kScale;   // 2^-31, exact
constexpr uint32_t kOneBits = std::bit_cast<uint32_t>(1.0f);
constexpr uint32_t kInfinityBits = std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity());

// x * 2^31 truncated towards zero inside the slot range; at and above +1.0
// it saturates to the largest slot value, below -1.0 to the smallest, and NaN
// gives 0.
//
// The sample is sorted by its bits, and only one inside the range reaches a
// float operation: comparing a NaN, multiplying a signalling one and
// converting a product beyond the range (SSE and x87 alike) raise invalid, a
// huge product overflows, and a host may have unmasked either. Any other
// sample is multiplied as +0.0, its slot picked as an integer. The product is
// exact, so the truncation's inexact is the only flag raised. Masks rather
// than branches, so that the compiler vectorises this and its vectorised form
// converts nothing else either.
int32_t floatToSlot(uint32_t bits)
{
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    const uint32_t inside = magnitude < kOneBits ? ~0u : 0u;
    const int32_t v = static_cast<int32_t>(std::bit_cast<float>(bits & inside) * kScale);
    const int32_t saturated = INT32_MAX ^ (static_cast<int32_t>(bits) >> 31);   // by the sign
    const bool saturates = !inside && magnitude <= kInfinityBits;
    return v | (saturates ? saturated : 0);   // v is 0 outside
}
} // namespace

extern "C" {

PLENVOX_API void PLENVOX_CALL Int2FloatBlock(const int32_t *Src, float *Dest, uint32_t Count,
                                             uint32_t)
{
    // Rounding to a float first and scaling by a power of two after gives the
    // nearest float of v / 2^31: the scaling is exact.
    for (uint32_t i = 0; i < Count; ++i)
        Dest[i] = static_cast<float>(Src[i]) * kInverseScale;
}

PLENVOX_API void PLENVOX_CALL Float2IntBlock(const float *Src, int32_t *Dest, uint32_t Count,
                                             uint32_t)
{
    size_t i = 0;   // not wrapping, so that the addresses of a step fold
#if defined(__SSE2__)
    // floatToSlot four at a time, on integer masks. A step of sixteen all
    // inside, or all saturated and finite as in a clipped stretch, takes half
    // the work of one that mixes them, which is masked lane by lane. Those two
    // are told by the high halves of the magnitudes, as words, the width of
    // SSE2's maximum and minimum: 1.0's low half is 0, and every high half
    // below infinity's is finite.
    const __m128 scale = _mm_set1_ps(kScale);
    const __m128i magnitudeMask = _mm_set1_epi32(INT32_MAX);
    const __m128i belowOne = _mm_set1_epi32(static_cast<int32_t>(kOneBits - 1));
    const __m128i infinity = _mm_set1_epi32(static_cast<int32_t>(kInfinityBits));
    const __m128i largest = _mm_set1_epi32(INT32_MAX);
    // The high halves over low halves of 0, compared as words: no low word is
    // above a bound, and highOne's low words, -32768, are above none.
    const __m128i highMask = _mm_set1_epi32(0x7FFF0000);
    const __m128i highBelowOne = _mm_set1_epi16(static_cast<int16_t>((kOneBits >> 16) - 1));
    const __m128i highBelowInfinity =
        _mm_set1_epi16(static_cast<int16_t>((kInfinityBits >> 16) - 1));
    const __m128i highOne =
        _mm_set1_epi32(static_cast<int32_t>((kOneBits & 0xFFFF0000u) | 0x8000u));
    const auto load = [&](size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(Src + at));
    };
    const auto store = [&](size_t at, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(Dest + at), v);
    };
    const auto converted = [&](__m128i bits) {
        return _mm_cvttps_epi32(_mm_mul_ps(_mm_castsi128_ps(bits), scale));
    };
    const auto saturated = [&](__m128i bits) {   // by the sign
        return _mm_xor_si128(_mm_srai_epi32(bits, 31), largest);
    };
    const auto masked = [&](__m128i bits) {
        const __m128i magnitude = _mm_and_si128(bits, magnitudeMask);
        const __m128i outside = _mm_cmpgt_epi32(magnitude, belowOne);
        const __m128i saturates = _mm_andnot_si128(_mm_cmpgt_epi32(magnitude, infinity), outside);
        const __m128i v = converted(_mm_andnot_si128(outside, bits));   // 0 outside
        return _mm_or_si128(v, _mm_and_si128(saturated(bits), saturates));
    };
    // Sixteen a step: a loop of one step of four ran at two thirds of this
    // speed wherever the linker happened to place it.
    for (; i + 16 <= Count; i += 16) {
        const __m128i b0 = load(i), b1 = load(i + 4), b2 = load(i + 8), b3 = load(i + 12);
        const __m128i h0 = _mm_and_si128(b0, highMask), h1 = _mm_and_si128(b1, highMask),
                      h2 = _mm_and_si128(b2, highMask), h3 = _mm_and_si128(b3, highMask);
        const __m128i highest = _mm_max_epi16(_mm_max_epi16(h0, h1), _mm_max_epi16(h2, h3));
        if (_mm_movemask_epi8(_mm_cmpgt_epi16(highest, highBelowOne)) == 0) {
            store(i, converted(b0));
            store(i + 4, converted(b1));
            store(i + 8, converted(b2));
            store(i + 12, converted(b3));
            continue;
        }
        const __m128i lowest = _mm_min_epi16(_mm_min_epi16(h0, h1), _mm_min_epi16(h2, h3));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi16(highOne, lowest),
                                           _mm_cmpgt_epi16(highest, highBelowInfinity))) == 0) {
            store(i, saturated(b0));
            store(i + 4, saturated(b1));
            store(i + 8, saturated(b2));
            store(i + 12, saturated(b3));
            continue;
        }
        store(i, masked(b0));
        store(i + 4, masked(b1));
        store(i + 8, masked(b2));
        store(i + 12, masked(b3));
    }
    for (; i + 4 <= Count; i += 4)
        store(i, masked(load(i)));
#endif
    // Read as bits: loading a signalling NaN into an x87 register raises
    // invalid already.
    for (; i < Count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, Src + i, sizeof bits);
        Dest[i] = floatToSlot(bits);
    }
}

} // extern "C"
