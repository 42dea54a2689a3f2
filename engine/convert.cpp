// Conversions between integer slots and float samples.
//
// Single passes the compiler can vectorise. Src and Dest may be the same
// block: each item is read before its own place is written, and no other
// place is touched.
#include "Plenvox.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr float kScale = 2147483648.0f;          // SampleScale, exact as a float
constexpr float kInverseScale = 1.0f / kScale;   // 2^-31, exact

// x * 2^31 is exact in a float. Inside the slot range it is truncated towards
// zero; at and above +1.0 it saturates to the largest slot value, below -1.0
// to the smallest, and NaN gives 0.
int32_t floatToSlot(float x)
{
    const float p = x * kScale;
    const bool inside = p > -kScale && p < kScale;
    int32_t v = static_cast<int32_t>(inside ? p : 0.0f);
    v = p >= kScale ? INT32_MAX : v;
    v = p <= -kScale ? INT32_MIN : v;
    return v;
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
    uint32_t i = 0;
#if defined(__SSE2__)
    // The CPU's truncating convert gives 0x80000000 for every product outside
    // the slot range and for NaN: right below -1.0 already; flipped to
    // 0x7FFFFFFF at and above +1.0, cleared for NaN.
    const __m128 scale = _mm_set1_ps(kScale);
    const auto fourAt = [&](uint32_t at) {
        const __m128 p = _mm_mul_ps(_mm_loadu_ps(Src + at), scale);
        __m128i v = _mm_cvttps_epi32(p);
        v = _mm_xor_si128(v, _mm_castps_si128(_mm_cmpge_ps(p, scale)));
        v = _mm_and_si128(v, _mm_castps_si128(_mm_cmpord_ps(p, p)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(Dest + at), v);
    };
    // Sixteen a step: a loop of one step of four ran at two thirds of this
    // speed wherever the linker happened to place it.
    for (; i + 16 <= Count; i += 16) {
        fourAt(i);
        fourAt(i + 4);
        fourAt(i + 8);
        fourAt(i + 12);
    }
    for (; i + 4 <= Count; i += 4)
        fourAt(i);
#endif
    for (; i < Count; ++i)
        Dest[i] = floatToSlot(Src[i]);
}

} // extern "C"
