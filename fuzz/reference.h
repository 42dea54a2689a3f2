// reference.h - the sample conversions computed the long way, in double, as
// the targets' reference for Float2IntBlock and Int2FloatBlock.
#pragma once

#include <cmath>
#include <cstdint>

// x * 2^31 truncated towards zero, saturated at the slot range; NaN gives 0.
inline int32_t expectedSlot(float x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 1.0f)
        return INT32_MAX;
    if (x < -1.0f)
        return INT32_MIN;
    return static_cast<int32_t>(std::trunc(double{x} * 2147483648.0));
}

// v / 2^31 rounded to the nearest float (exact in double first).
inline float expectedSample(int32_t v)
{
    return static_cast<float>(v / 2147483648.0);
}
