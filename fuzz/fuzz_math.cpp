// Fuzz target: the level, shaping and conversion exports on arbitrary 32-bit
// values, read from the input both as floats and as integer slots, and every
// form of the conversion loops this CPU has against the exports.
#include "Plenvox.h"

#include "check.h"
#include "convert_paths.h"
#include "reference.h"
#include "x87_precision.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// roundTrip: also that dB undoes dB1 within the float's reach, which holds
// for the evaluation at 64-bit precision.
void checkOne(float x, bool roundTrip = true)
{
    const bool nan = std::isnan(x);

    const int8_t s = Sign(x);
    FUZZ_CHECK(s == (x > 0.0f ? 1 : x == 0.0f ? 0 : -1));

    const float t = TanH(x);
    if (!nan) {
        FUZZ_CHECK(t >= -1.0f && t <= 1.0f);
        FUZZ_CHECK(!(x > 0.0f && t < 0.0f) && !(x < 0.0f && t > 0.0f));
    }

    const float a = ArTanH(x);
    if (x == 1.0f)
        FUZZ_CHECK(a == INFINITY);
    else if (x == -1.0f)
        FUZZ_CHECK(a == -INFINITY);
    else if (std::fabs(x) < 1.0f)
        FUZZ_CHECK(std::isfinite(a) && !(x > 0.0f && a < 0.0f) && !(x < 0.0f && a > 0.0f));
    else if (std::isfinite(x))
        FUZZ_CHECK(std::isnan(a));

    const float level = dB(x);
    if (x == 0.0f)
        FUZZ_CHECK(level == -256.0f);
    FUZZ_CHECK(std::bit_cast<uint32_t>(level) == std::bit_cast<uint32_t>(dB(-x)));
    if (!nan) {
        FUZZ_CHECK(!std::isnan(level));
        FUZZ_CHECK(std::fabs(x) >= 1.0f ? level >= 0.0f : level <= 0.0f);
    }

    // x as a level: never a positive amplitude, and dB undoes it.
    const float amplitude = dB1(x);
    if (!nan)
        FUZZ_CHECK(!std::isnan(amplitude) && amplitude <= 0.0f);
    if (roundTrip && x >= -758.0f && x <= 770.0f) {
        const float back = dB(amplitude);
        const float ulp = std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
        FUZZ_CHECK(std::fabs(back - x) <= std::fmax(1e-6f, ulp));
    }
}

void checkRange(const std::vector<float> &block)
{
    float lo = 0, hi = 0;
    GetValueRange(block.empty() ? nullptr : block.data(), static_cast<uint32_t>(block.size()),
                  &lo, &hi);
    bool loSeen = lo == 1.0f, hiSeen = hi == -1.0f;
    FUZZ_CHECK(lo <= 1.0f && hi >= -1.0f);
    for (float v : block) {
        FUZZ_CHECK(std::isnan(v) || (lo <= v && v <= hi));
        loSeen |= std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(lo);
        hiSeen |= std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(hi);
    }
    FUZZ_CHECK(loSeen && hiSeen);       // copied unchanged from a sample or a bound
}

// The caller's shaping function that hands its variable over to ArTanH
// halfway through the block: the library reads the variable afresh for
// every sample.
struct Handover {
    SampleFunction *variable;
    size_t left;
};
Handover handover;

float PLENVOX_CALL handOver(float x)
{
    if (--handover.left == 0)
        *handover.variable = ArTanH;
    return -x;
}

void checkProcess(const std::vector<float> &block)
{
    static const SampleFunction kFunctions[] = {TanH, ArTanH, dB, dB1};
    for (SampleFunction f : kFunctions) {
        std::vector<float> shaped = block;
        SampleFunction variable = f;
        ProcessSampleBlock(shaped.data(), static_cast<uint32_t>(shaped.size()), &variable);
        for (size_t i = 0; i < block.size(); ++i)
            FUZZ_CHECK(std::bit_cast<uint32_t>(shaped[i]) == std::bit_cast<uint32_t>(f(block[i])));
    }
    std::vector<float> shaped = block;
    SampleFunction variable = handOver;
    const size_t half = (block.size() + 1) / 2;
    handover = {&variable, half};
    ProcessSampleBlock(shaped.data(), static_cast<uint32_t>(shaped.size()), &variable);
    for (size_t i = 0; i < block.size(); ++i) {
        const float expected = i < half ? -block[i] : ArTanH(block[i]);
        FUZZ_CHECK(std::bit_cast<uint32_t>(shaped[i]) == std::bit_cast<uint32_t>(expected));
    }
    // With nothing to do, neither the block nor the variable is read.
    ProcessSampleBlock(nullptr, 0, nullptr);
}

// Integer slots to floats, out of place and in place alike, and back.
void checkIntToFloat(const std::vector<int32_t> &slots)
{
    const uint32_t n = static_cast<uint32_t>(slots.size());
    std::vector<float> floats(n);
    Int2FloatBlock(slots.data(), floats.data(), n, 0);
    std::vector<int32_t> inPlace = slots;
    Int2FloatBlock(inPlace.data(), reinterpret_cast<float *>(inPlace.data()), n, 0);
    FUZZ_CHECK(n == 0 || std::memcmp(inPlace.data(), floats.data(), size_t{n} * 4) == 0);

    std::vector<int32_t> back(n);
    Float2IntBlock(floats.data(), back.data(), n, 0);
    for (uint32_t i = 0; i < n; ++i) {
        FUZZ_CHECK(floats[i] == expectedSample(slots[i]));
        FUZZ_CHECK(floats[i] >= -1.0f && floats[i] <= 1.0f);
        // One rounding to 24 bits of significand, then truncation.
        FUZZ_CHECK(std::llabs(int64_t{back[i]} - slots[i]) <= 128);
    }
}

// Floats to integer slots: exact truncation inside full scale, saturation
// beyond it, 0 for NaN.
void checkFloatToInt(const std::vector<float> &floats)
{
    const uint32_t n = static_cast<uint32_t>(floats.size());
    std::vector<int32_t> slots(n);
    Float2IntBlock(floats.data(), slots.data(), n, 0);
    std::vector<float> inPlace = floats;
    Float2IntBlock(inPlace.data(), reinterpret_cast<int32_t *>(inPlace.data()), n, 0);
    FUZZ_CHECK(n == 0 || std::memcmp(inPlace.data(), slots.data(), size_t{n} * 4) == 0);
    for (uint32_t i = 0; i < n; ++i)
        FUZZ_CHECK(slots[i] == expectedSlot(floats[i]));
}

#if defined(__x86_64__) || defined(__i386__)
using testsupport::X87Precision53;
#endif

bool sameBits(const void *a, const void *b, size_t count)
{
    return count == 0 || std::memcmp(a, b, count * 4) == 0;
}

// The exports run the widest form; each narrower one, which the exports
// reach only for what the wider steps leave over, must give the same bits
// for the whole block, from its start and from one item in.
void checkPaths(const std::vector<float> &floats, const std::vector<int32_t> &slots)
{
    for (size_t from = 0; from < 2 && from <= floats.size(); ++from) {
        const size_t n = floats.size() - from;
        const uint32_t count = static_cast<uint32_t>(n);
        std::vector<int32_t> slotsOut(n), slotsPath(n);
        std::vector<float> floatsOut(n), floatsPath(n);
        Float2IntBlock(floats.data() + from, slotsOut.data(), count, 0);
        Int2FloatBlock(slots.data() + from, floatsOut.data(), count, 0);
        float lo = 0, hi = 0;
        GetValueRange(floats.data() + from, count, &lo, &hi);
        for (const plenvox::convert::Path &path : plenvox::convert::paths()) {
            path.float2Int(floats.data() + from, slotsPath.data(), n);
            FUZZ_CHECK(sameBits(slotsPath.data(), slotsOut.data(), n));
            path.int2Float(slots.data() + from, floatsPath.data(), n);
            FUZZ_CHECK(sameBits(floatsPath.data(), floatsOut.data(), n));
            float pathLo = 1.0f, pathHi = -1.0f;
            path.valueRange(floats.data() + from, n, &pathLo, &pathHi);
            FUZZ_CHECK(sameBits(&pathLo, &lo, 1) && sameBits(&pathHi, &hi, 1));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const size_t n = size / 4;
    std::vector<float> floats(n);
    std::vector<int32_t> slots(n);
    if (n != 0) {
        std::memcpy(floats.data(), data, n * 4);
        std::memcpy(slots.data(), data, n * 4);
    }
    for (float x : floats)
        checkOne(x);
#if defined(__x86_64__) || defined(__i386__)
    {
        const X87Precision53 precision;
        for (float x : floats)
            checkOne(x, false);
    }
#endif
    for (size_t i = 1; i < n; ++i) {
        // TanH rises with its argument: every step of the formula keeps order.
        const float x = floats[i - 1], y = floats[i];
        if (x <= y)
            FUZZ_CHECK(TanH(x) <= TanH(y));
    }
    checkRange(floats);
    checkProcess(floats);
    checkIntToFloat(slots);
    checkFloatToInt(floats);
    checkPaths(floats, slots);
    return 0;
}
