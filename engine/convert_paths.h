// convert_paths.h - the loops behind Float2IntBlock, Int2FloatBlock and
// GetValueRange, one form per instruction set: plain C++ (the only one of
// the 32-bit DLL, built without SSE), SSE2 and AVX2. The exports run the
// widest the CPU has; the tests reach each of them through here. All forms
// give the same bits and raise the same flags, for any count and placement;
// src and dest may be the same block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plenvox::convert {

// Float2IntBlock: x * 2^31 truncated, saturated by sign at |x| >= 1 and
// infinity, 0 for NaN; only inexact is raised, and no NaN, infinity or
// sample beyond the range reaches a float operation.
void float2IntPlain(const float *src, int32_t *dest, size_t count);
// Int2FloatBlock: v / 2^31 rounded to nearest; inexact where it rounds.
void int2FloatPlain(const int32_t *src, float *dest, size_t count);
// GetValueRange's scan, narrowing the bounds *lo and *hi it is given (the
// export starts from +1 and -1): a sample replaces a bound only when
// strictly beyond it, NaNs are told by their bits and skipped, and of equal
// zeros the earliest stays. No flag is raised.
void valueRangePlain(const float *block, size_t count, float *lo, float *hi);

#if defined(__SSE2__)
void float2IntSse2(const float *src, int32_t *dest, size_t count);
void int2FloatSse2(const int32_t *src, float *dest, size_t count);
void valueRangeSse2(const float *block, size_t count, float *lo, float *hi);

// Only where hasAvx2().
void float2IntAvx2(const float *src, int32_t *dest, size_t count);
void int2FloatAvx2(const int32_t *src, float *dest, size_t count);
void valueRangeAvx2(const float *block, size_t count, float *lo, float *hi);

inline bool hasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

#if !defined(PLENVOX_BUILDING)
// One form of the three loops, and the forms this CPU runs, plain first; the
// last is the exports' own. For the tests: the library's own files leave it
// out.
struct Path {
    const char *name;
    void (*float2Int)(const float *src, int32_t *dest, size_t count);
    void (*int2Float)(const int32_t *src, float *dest, size_t count);
    void (*valueRange)(const float *block, size_t count, float *lo, float *hi);
};

inline std::span<const Path> paths()
{
    static constexpr Path all[] = {
        {"plain", float2IntPlain, int2FloatPlain, valueRangePlain},
#if defined(__SSE2__)
        {"sse2", float2IntSse2, int2FloatSse2, valueRangeSse2},
        {"avx2", float2IntAvx2, int2FloatAvx2, valueRangeAvx2},
#endif
    };
#if defined(__SSE2__)
    return std::span<const Path>(all, hasAvx2() ? 3 : 2);
#else
    return all;
#endif
}
#endif

} // namespace plenvox::convert
