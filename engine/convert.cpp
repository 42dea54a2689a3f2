// Conversions between integer slots and float samples.
//
// Single passes the compiler can vectorise. Src and Dest may be the same
// block: each item is read before its own place is written, and no other
// place is touched.
#include "Plenvox.h"

#include <cstdint>

namespace {
constexpr float kScale = 2147483648.0f;          // SampleScale, exact as a float
constexpr float kInverseScale = 1.0f / kScale;   // 2^-31, exact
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
    // x * 2^31 is exact in a float. Inside the slot range it is truncated
    // towards zero; at and above +1.0 it saturates to the largest slot value,
    // below -1.0 to the smallest, and NaN gives 0.
    for (uint32_t i = 0; i < Count; ++i) {
        const float p = Src[i] * kScale;
        const bool inside = p > -kScale && p < kScale;
        int32_t v = static_cast<int32_t>(inside ? p : 0.0f);
        v = p >= kScale ? INT32_MAX : v;
        v = p <= -kScale ? INT32_MIN : v;
        Dest[i] = v;
    }
}

} // extern "C"
