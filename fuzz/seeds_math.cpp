// The seeds of fuzz_math: special values, and blocks long enough for the
// wide conversion loops.
#include "seeds.h"

#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>

namespace seeds {

namespace {

Bytes floats(std::span<const float> values)
{
    ByteBuilder b;
    for (float v : values)
        b.u32(std::bit_cast<uint32_t>(v));
    return b.bytes();
}

Bytes floats(std::initializer_list<float> values)
{
    return floats(std::span<const float>(values.begin(), values.size()));
}

// Blocks long enough for every step of the wide conversion loops: 48 samples
// of the kind sampleAt gives.
template <typename SampleAt>
Bytes longFloats(SampleAt sampleAt)
{
    std::vector<float> block(48);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = sampleAt(i);
    return floats(block);
}

} // namespace

std::vector<Bytes> mathSeeds()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float below1 = std::nextafter(1.0f, 0.0f);
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float big = std::numeric_limits<float>::max();
    return {
        floats({0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, below1, -below1}),
        floats({tiny, -tiny, 1e-25f, 9.0f, 9.011f, 10.0f, -10.0f, 1e30f}),
        floats({inf, -inf, nan, big, -big, 770.63678f, 770.63684f, -903.1f}),
        floats({1.5f, -1.5f, 2.0f, 4294967296.0f, -4294967296.0f, 2147483648.0f}),
        floats({0.25f, -0.5f, 0.75f, 2.0f, 3.0f, -2.0f}),
        // Where TanH and dB1 leave the range of their extended steps.
        floats({5677.7f, 5677.95f, 5678.3f, -5677.0f, -5678.0f, -1e4f, 781.0f, -911.0f}),
        // A range whose bound is a zero behind other samples.
        floats({0.5f, 0.25f, 0.0f, -0.0f}),
        // A clipped stretch: sixteen and more samples at or beyond full scale.
        floats({1.0f, -1.5f, 2.0f, -1e30f, 1e30f, -1.0f, 3.0f, -4.0f, big, -big, 1.25f, -1.25f,
                65536.0f, -65536.0f, 1.5f, -2.0f, 1.0f}),
        Bytes{0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 0xFF, 0xFF, 0x7F,
              0x01, 0x00, 0x00, 0x00},
        // Long blocks: all inside full scale, all saturated, mixed with NaNs,
        // and one whose lower bound is a zero far into the block.
        longFloats([](size_t i) { return static_cast<float>(int(i * 37 % 97) - 48) / 50.0f; }),
        longFloats([](size_t i) { return (i % 2 ? -1.0f : 1.0f) * (1.0f + float(i)); }),
        longFloats([&](size_t i) {
            return i % 13 == 5 ? nan : i % 11 == 3 ? inf : static_cast<float>(i) / 24.0f - 1.0f;
        }),
        longFloats([](size_t i) { return i == 37 ? -0.0f : i == 41 ? 0.0f : 0.5f; }),
    };
}

} // namespace seeds
