// Shaping functions and block processing.
#include "Plenvox.h"

#include <cmath>

extern "C" {

// By the formula rather than tanhl: its rounding behaviour is part of the
// contract (1e-25 gives 0, |x| from about 9.011 gives exactly +-1).
PLENVOX_API float PLENVOX_CALL TanH(float x)
{
    long double t = 2.0L * static_cast<long double>(x);
    t = std::exp(t);
    t = t + 1.0L;
    t = 2.0L / t;
    return static_cast<float>(1.0L - t);
}

PLENVOX_API float PLENVOX_CALL ArTanH(float x)
{
    const long double v = static_cast<long double>(x);
    const long double q = (1.0L + v) / (1.0L - v);
    return static_cast<float>(0.5L * std::log(q));
}

PLENVOX_API void PLENVOX_CALL GetValueRange(const float *Block, uint32_t Count,
                                            float *MinValue, float *MaxValue)
{
    // Start from the crossed full-scale bounds, not from the first sample.
    float lo = 1.0f;
    float hi = -1.0f;
    for (uint32_t i = 0; i < Count; ++i) {
        const float v = Block[i];
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    *MinValue = lo;
    *MaxValue = hi;
}

PLENVOX_API void PLENVOX_CALL ProcessSampleBlock(float *Block, uint32_t Count,
                                                 SampleFunction *Func)
{
    // The caller may change its function variable from inside the function,
    // so the pointer is read again for every sample.
    for (uint32_t i = 0; i < Count; ++i) {
        SampleFunction f = *static_cast<SampleFunction volatile *>(Func);
        Block[i] = f(Block[i]);
    }
}

} // extern "C"
