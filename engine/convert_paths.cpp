// The loops of the block conversions and of the range scan, in each of their
// forms (convert_paths.h).
//
// Each item is read before its own place is written, and no other place is
// touched, so src and dest may be the same block; no load or store reaches
// past the block. A wide form hands what its steps leave over to the next
// narrower one: AVX2 to SSE2, SSE2 to the plain loop.
#include "convert_paths.h"

#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace plenvox::convert {
namespace {

constexpr float kScale = 2147483648.0f;          // SampleScale, exact as a float
constexpr float kInverseScale = 1.0f / kScale;   // 2^-31, exact
constexpr uint32_t kMagnitudeMask = 0x7FFFFFFFu;
constexpr uint32_t kOneBits = std::bit_cast<uint32_t>(1.0f);
constexpr uint32_t kInfinityBits = std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity());

// A sample's bits, read without loading it as a float: on the x87 unit the
// load of a signalling NaN raises invalid already.
uint32_t bitsOf(const float *sample)
{
    uint32_t bits;
    std::memcpy(&bits, sample, sizeof bits);
    return bits;
}

bool isNaN(uint32_t bits)
{
    return (bits & kMagnitudeMask) > kInfinityBits;
}

// ---- Float2IntBlock ----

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
    const uint32_t magnitude = bits & kMagnitudeMask;
    const uint32_t inside = magnitude < kOneBits ? ~0u : 0u;
    const int32_t v = static_cast<int32_t>(std::bit_cast<float>(bits & inside) * kScale);
    const int32_t saturated = INT32_MAX ^ (static_cast<int32_t>(bits) >> 31);   // by the sign
    const bool saturates = !inside && magnitude <= kInfinityBits;
    return v | (saturates ? saturated : 0);   // v is 0 outside
}

#if defined(__SSE2__)
// floatToSlot eight lanes wide, for float2IntAvx2. Free functions rather
// than lambdas: GCC compiles a lambda without its enclosing function's
// target.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i
convertedAvx2(__m256i bits)
{
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_castsi256_ps(bits), _mm256_set1_ps(kScale)));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i
saturatedAvx2(__m256i bits)
{
    return _mm256_xor_si256(_mm256_srai_epi32(bits, 31), _mm256_set1_epi32(INT32_MAX));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i
maskedAvx2(__m256i bits, __m256i magnitude)
{
    const __m256i outside =
        _mm256_cmpgt_epi32(magnitude, _mm256_set1_epi32(static_cast<int32_t>(kOneBits - 1)));
    const __m256i beyondInfinity =
        _mm256_cmpgt_epi32(magnitude, _mm256_set1_epi32(static_cast<int32_t>(kInfinityBits)));
    const __m256i saturates = _mm256_andnot_si256(beyondInfinity, outside);
    const __m256i v = convertedAvx2(_mm256_andnot_si256(outside, bits));   // 0 outside
    return _mm256_or_si256(v, _mm256_and_si256(saturatedAvx2(bits), saturates));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
int2FloatStepAvx2(const int32_t *src, float *dest, size_t at, __m256 inverseScale)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + at));
    _mm256_storeu_ps(dest + at, _mm256_mul_ps(_mm256_cvtepi32_ps(v), inverseScale));
}

// The wide steps keep any of equal samples, and only equal zeros differ in
// their bits. A bound that ends at zero is the plain scan's zero: the one it
// came in with if that was a zero already (no zero replaces it), else the
// block's first, which no sample before it lay beyond.
float zeroBound(const float *block, float in)
{
    if (in == 0.0f)
        return in;
    size_t first = 0;
    while ((bitsOf(block + first) & kMagnitudeMask) != 0)
        ++first;
    return std::bit_cast<float>(bitsOf(block + first));
}

// The lanes' bounds into lo and hi. No lane holds a NaN.
void rangeLanes(__m128 low, __m128 high, float &lo, float &hi)
{
    float lows[4], highs[4];
    _mm_storeu_ps(lows, low);
    _mm_storeu_ps(highs, high);
    for (int lane = 0; lane < 4; ++lane) {
        if (lows[lane] < lo)
            lo = lows[lane];
        if (highs[lane] > hi)
            hi = highs[lane];
    }
}

// An AVX2 step whose NaN lanes offer the bounds, as in valueRangeSse2.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
takeAvx2(__m256i bits, __m256i nan, __m256 &low, __m256 &high)
{
    const __m256 v = _mm256_castsi256_ps(bits), keep = _mm256_castsi256_ps(nan);
    low = _mm256_min_ps(_mm256_blendv_ps(v, low, keep), low);
    high = _mm256_max_ps(_mm256_blendv_ps(v, high, keep), high);
}
#endif

} // namespace

// ---- Float2IntBlock ----

void float2IntPlain(const float *src, int32_t *dest, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        dest[i] = floatToSlot(bitsOf(src + i));
}

#if defined(__SSE2__)
// floatToSlot four at a time, on integer masks. A step of sixteen all inside,
// or all saturated and finite as in a clipped stretch, takes half the work of
// one that mixes them, which is masked lane by lane. Those two are told by
// the high halves of the magnitudes, as words, the width of SSE2's maximum
// and minimum: 1.0's low half is 0, and every high half below infinity's is
// finite.
void float2IntSse2(const float *src, int32_t *dest, size_t count)
{
    size_t i = 0;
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
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at));
    };
    const auto store = [&](size_t at, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + at), v);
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
    for (; i + 16 <= count; i += 16) {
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
    for (; i + 4 <= count; i += 4)
        store(i, masked(load(i)));
    float2IntPlain(src + i, dest + i, count - i);
}

// Thirty-two a step, as four steps of eight; as in the SSE2 steps, one all
// inside converts as it is and one all saturated and finite takes its slots
// by sign. Their magnitudes tell them apart, as whole words here.
__attribute__((target("avx2"))) void float2IntAvx2(const float *src, int32_t *dest,
                                                   size_t count)
{
    const __m256i magnitudeMask = _mm256_set1_epi32(INT32_MAX);
    const __m256i belowOne = _mm256_set1_epi32(static_cast<int32_t>(kOneBits - 1));
    const __m256i one = _mm256_set1_epi32(static_cast<int32_t>(kOneBits));
    const __m256i infinity = _mm256_set1_epi32(static_cast<int32_t>(kInfinityBits));
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i *in = reinterpret_cast<const __m256i *>(src + i);
        __m256i *out = reinterpret_cast<__m256i *>(dest + i);
        const __m256i b0 = _mm256_loadu_si256(in), b1 = _mm256_loadu_si256(in + 1),
                      b2 = _mm256_loadu_si256(in + 2), b3 = _mm256_loadu_si256(in + 3);
        const __m256i m0 = _mm256_and_si256(b0, magnitudeMask),
                      m1 = _mm256_and_si256(b1, magnitudeMask),
                      m2 = _mm256_and_si256(b2, magnitudeMask),
                      m3 = _mm256_and_si256(b3, magnitudeMask);
        const __m256i highest =
            _mm256_max_epi32(_mm256_max_epi32(m0, m1), _mm256_max_epi32(m2, m3));
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(highest, belowOne)) == 0) {
            _mm256_storeu_si256(out, convertedAvx2(b0));
            _mm256_storeu_si256(out + 1, convertedAvx2(b1));
            _mm256_storeu_si256(out + 2, convertedAvx2(b2));
            _mm256_storeu_si256(out + 3, convertedAvx2(b3));
            continue;
        }
        const __m256i lowest =
            _mm256_min_epi32(_mm256_min_epi32(m0, m1), _mm256_min_epi32(m2, m3));
        if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpgt_epi32(one, lowest),
                                                 _mm256_cmpgt_epi32(highest, infinity))) == 0) {
            _mm256_storeu_si256(out, saturatedAvx2(b0));
            _mm256_storeu_si256(out + 1, saturatedAvx2(b1));
            _mm256_storeu_si256(out + 2, saturatedAvx2(b2));
            _mm256_storeu_si256(out + 3, saturatedAvx2(b3));
            continue;
        }
        _mm256_storeu_si256(out, maskedAvx2(b0, m0));
        _mm256_storeu_si256(out + 1, maskedAvx2(b1, m1));
        _mm256_storeu_si256(out + 2, maskedAvx2(b2, m2));
        _mm256_storeu_si256(out + 3, maskedAvx2(b3, m3));
    }
    float2IntSse2(src + i, dest + i, count - i);
}

#endif

// ---- Int2FloatBlock ----

// Rounding to a float first and scaling by a power of two after gives the
// nearest float of v / 2^31: the scaling is exact.
void int2FloatPlain(const int32_t *src, float *dest, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        dest[i] = static_cast<float>(src[i]) * kInverseScale;
}

#if defined(__SSE2__)
void int2FloatSse2(const int32_t *src, float *dest, size_t count)
{
    size_t i = 0;
    const __m128 inverseScale = _mm_set1_ps(kInverseScale);
    const auto step = [&](size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at));
        _mm_storeu_ps(dest + at, _mm_mul_ps(_mm_cvtepi32_ps(v), inverseScale));
    };
    for (; i + 16 <= count; i += 16) {
        step(i);
        step(i + 4);
        step(i + 8);
        step(i + 12);
    }
    for (; i + 4 <= count; i += 4)
        step(i);
    int2FloatPlain(src + i, dest + i, count - i);
}

__attribute__((target("avx2"))) void int2FloatAvx2(const int32_t *src, float *dest,
                                                   size_t count)
{
    const __m256 inverseScale = _mm256_set1_ps(kInverseScale);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        int2FloatStepAvx2(src, dest, i, inverseScale);
        int2FloatStepAvx2(src, dest, i + 8, inverseScale);
        int2FloatStepAvx2(src, dest, i + 16, inverseScale);
        int2FloatStepAvx2(src, dest, i + 24, inverseScale);
    }
    int2FloatSse2(src + i, dest + i, count - i);
}

#endif

// ---- GetValueRange ----

// A sample replaces a bound only when it lies strictly beyond it, so NaN is
// never taken and of equal samples the first one stays. NaNs are told by
// their bits and reach no float operation: comparing one raises invalid,
// which a host may have unmasked.
void valueRangePlain(const float *block, size_t count, float *lo, float *hi)
{
    float low = *lo, high = *hi;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t bits = bitsOf(block + i);
        if (isNaN(bits))
            continue;
        const float v = std::bit_cast<float>(bits);
        if (v < low)
            low = v;
        if (v > high)
            high = v;
    }
    *lo = low;
    *hi = high;
}

#if defined(__SSE2__)
// The CPU's min and max keep their second operand on equality, which is the
// rule of the plain scan, four samples at a time; a NaN lane offers the
// bounds themselves, so that no NaN reaches them (they raise invalid on any
// NaN).
void valueRangeSse2(const float *block, size_t count, float *lo, float *hi)
{
    const float lowIn = *lo, highIn = *hi;
    size_t i = 0;
    if (count >= 8) {
        __m128 low = _mm_set1_ps(lowIn), high = _mm_set1_ps(highIn);
        // Two of each, so that the steps do not wait for each other.
        __m128 low2 = low, high2 = high;
        const __m128i magnitudeMask = _mm_set1_epi32(INT32_MAX);
        const __m128i infinity = _mm_set1_epi32(static_cast<int32_t>(kInfinityBits));
        const auto load = [&](size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + at));
        };
        const auto nanLanes = [&](__m128i bits) {
            return _mm_cmpgt_epi32(_mm_and_si128(bits, magnitudeMask), infinity);
        };
        const auto take = [&](__m128i bits, __m128i nan) {
            const __m128 keep = _mm_castsi128_ps(nan);
            const __m128 v = _mm_andnot_ps(keep, _mm_castsi128_ps(bits));
            low = _mm_min_ps(_mm_or_ps(v, _mm_and_ps(keep, low)), low);
            high = _mm_max_ps(_mm_or_ps(v, _mm_and_ps(keep, high)), high);
        };
        // Sixteen a step, plain min and max where the step holds no NaN.
        for (; i + 16 <= count; i += 16) {
            const __m128i b0 = load(i), b1 = load(i + 4), b2 = load(i + 8),
                          b3 = load(i + 12);
            const __m128i n0 = nanLanes(b0), n1 = nanLanes(b1), n2 = nanLanes(b2),
                          n3 = nanLanes(b3);
            const __m128i nan = _mm_or_si128(_mm_or_si128(n0, n1), _mm_or_si128(n2, n3));
            if (_mm_movemask_epi8(nan) == 0) {
                const __m128 v0 = _mm_castsi128_ps(b0), v1 = _mm_castsi128_ps(b1),
                             v2 = _mm_castsi128_ps(b2), v3 = _mm_castsi128_ps(b3);
                low = _mm_min_ps(v2, _mm_min_ps(v0, low));
                low2 = _mm_min_ps(v3, _mm_min_ps(v1, low2));
                high = _mm_max_ps(v2, _mm_max_ps(v0, high));
                high2 = _mm_max_ps(v3, _mm_max_ps(v1, high2));
                continue;
            }
            take(b0, n0);
            take(b1, n1);
            take(b2, n2);
            take(b3, n3);
        }
        low = _mm_min_ps(low2, low);
        high = _mm_max_ps(high2, high);
        for (; i + 4 <= count; i += 4) {
            const __m128i b = load(i);
            take(b, nanLanes(b));
        }
        rangeLanes(low, high, *lo, *hi);
    }
    valueRangePlain(block + i, count - i, lo, hi);
    if (*lo == 0.0f)
        *lo = zeroBound(block, lowIn);
    if (*hi == 0.0f)
        *hi = zeroBound(block, highIn);
}

// Thirty-two a step into eight lanes, two bounds of each, as in the SSE2
// form; it takes what is left over.
__attribute__((target("avx2"))) void valueRangeAvx2(const float *block, size_t count,
                                                    float *lo, float *hi)
{
    const float lowIn = *lo, highIn = *hi;
    size_t i = 0;
    if (count >= 32) {
        const __m256i magnitudeMask = _mm256_set1_epi32(INT32_MAX);
        const __m256i infinity = _mm256_set1_epi32(static_cast<int32_t>(kInfinityBits));
        __m256 low = _mm256_set1_ps(lowIn), high = _mm256_set1_ps(highIn);
        __m256 low2 = low, high2 = high;
        for (; i + 32 <= count; i += 32) {
            const __m256i *in = reinterpret_cast<const __m256i *>(block + i);
            const __m256i b0 = _mm256_loadu_si256(in), b1 = _mm256_loadu_si256(in + 1),
                          b2 = _mm256_loadu_si256(in + 2), b3 = _mm256_loadu_si256(in + 3);
            const __m256i m0 = _mm256_and_si256(b0, magnitudeMask),
                          m1 = _mm256_and_si256(b1, magnitudeMask),
                          m2 = _mm256_and_si256(b2, magnitudeMask),
                          m3 = _mm256_and_si256(b3, magnitudeMask);
            // The largest magnitude, compared as a word, tells whether the
            // step holds a NaN: one test rather than four.
            const __m256i highest =
                _mm256_max_epi32(_mm256_max_epi32(m0, m1), _mm256_max_epi32(m2, m3));
            if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(highest, infinity)) == 0) {
                const __m256 v0 = _mm256_castsi256_ps(b0), v1 = _mm256_castsi256_ps(b1),
                             v2 = _mm256_castsi256_ps(b2), v3 = _mm256_castsi256_ps(b3);
                low = _mm256_min_ps(v2, _mm256_min_ps(v0, low));
                low2 = _mm256_min_ps(v3, _mm256_min_ps(v1, low2));
                high = _mm256_max_ps(v2, _mm256_max_ps(v0, high));
                high2 = _mm256_max_ps(v3, _mm256_max_ps(v1, high2));
                continue;
            }
            takeAvx2(b0, _mm256_cmpgt_epi32(m0, infinity), low, high);
            takeAvx2(b1, _mm256_cmpgt_epi32(m1, infinity), low, high);
            takeAvx2(b2, _mm256_cmpgt_epi32(m2, infinity), low, high);
            takeAvx2(b3, _mm256_cmpgt_epi32(m3, infinity), low, high);
        }
        low = _mm256_min_ps(low2, low);
        high = _mm256_max_ps(high2, high);
        rangeLanes(_mm_min_ps(_mm256_extractf128_ps(low, 1), _mm256_castps256_ps128(low)),
                   _mm_max_ps(_mm256_extractf128_ps(high, 1), _mm256_castps256_ps128(high)),
                   *lo, *hi);
    }
    valueRangeSse2(block + i, count - i, lo, hi);
    if (*lo == 0.0f)
        *lo = zeroBound(block, lowIn);
    if (*hi == 0.0f)
        *hi = zeroBound(block, highIn);
}
#endif

} // namespace plenvox::convert
