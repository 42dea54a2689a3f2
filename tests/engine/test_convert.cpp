// Conversions between integer slots and float samples.
#include "Plenvox.h"
#include "slot_edges.h"
#if !defined(_WIN32)
#include "child.h"
#endif

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const float kBelowOne = std::nextafter(1.0f, 0.0f);
const float kInf = std::numeric_limits<float>::infinity();
// The flags of C; x87's denormal operand, which MinGW counts too, is not one.
constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

float toFloat(int32_t v)
{
    float f = -7.0f;
    Int2FloatBlock(&v, &f, 1, 0);
    return f;
}

int32_t toInt(float f)
{
    int32_t v = 7;
    Float2IntBlock(&f, &v, 1, 0);
    return v;
}

TEST(Int2Float, DividesBySampleScaleToTheNearestFloat)
{
    const struct {
        int32_t in;
        float out;
    } cases[] = {
        {0, 0.0f},
        {1073741824, 0.5f},
        {1, std::ldexp(1.0f, -31)},
        {-1, -std::ldexp(1.0f, -31)},
        {2147483583, kBelowOne},
        {2147483584, 1.0f},   // a tie, to even
        {2147483647, 1.0f},
        {INT32_MIN, -1.0f},
        {0x12340000, 0x1234 / 32768.0f},
        {16777217, 16777216 / 2147483648.0f},   // tie to even below
        {16777219, 16777220 / 2147483648.0f},   // tie to even above
    };
    for (const auto &c : cases)
        EXPECT_EQ(toFloat(c.in), c.out) << c.in;
}

TEST(Float2Int, TruncatesTowardsZeroInsideTheRange)
{
    const struct {
        float in;
        int32_t out;
    } cases[] = {
        {0.5f, 1073741824},
        {-0.5f, -1073741824},
        {-1.0f, INT32_MIN},
        {kBelowOne, 2147483520},
        {std::ldexp(1.0f, -31), 1},
        {-std::ldexp(1.0f, -31), -1},
        {std::ldexp(1.5f, -31), 1},
        {-std::ldexp(1.5f, -31), -1},
        {std::ldexp(1.0f, -40), 0},
        {-std::ldexp(1.0f, -40), 0},
        {std::numeric_limits<float>::denorm_min(), 0},
        {-0.0f, 0},
        {0x1234 / 32768.0f, 0x12340000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toInt(c.in), c.out) << c.in;
}

TEST(Float2Int, SaturatesOutsideTheRange)
{
    const struct {
        float in;
        int32_t out;
    } cases[] = {
        {1.0f, INT32_MAX},
        {1.5f, INT32_MAX},
        {2.0f, INT32_MAX},
        {4294967296.0f, INT32_MAX},
        {1e30f, INT32_MAX},
        {kInf, INT32_MAX},
        {std::nextafter(-1.0f, -2.0f), INT32_MIN},
        {-1.5f, INT32_MIN},
        {-4294967296.0f, INT32_MIN},
        {-1e30f, INT32_MIN},
        {-kInf, INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::signaling_NaN(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toInt(c.in), c.out) << c.in;
}

TEST(Conversions, CountZeroLeavesTheDestinationAlone)
{
    const int32_t ints[2] = {1, 2};
    float floats[2] = {9.0f, 9.0f};
    Int2FloatBlock(ints, floats, 0, 0);
    EXPECT_EQ(floats[0], 9.0f);
    int32_t back[2] = {3, 3};
    Float2IntBlock(floats, back, 0, 0);
    EXPECT_EQ(back[0], 3);
}

TEST(Conversions, BlocksAndInPlaceGiveTheItemByItemValues)
{
    std::mt19937 gen(3);
    std::vector<int32_t> ints(1037);
    for (auto &v : ints)
        v = static_cast<int32_t>(gen());
    std::vector<float> floats(ints.size());
    Int2FloatBlock(ints.data(), floats.data(), static_cast<uint32_t>(ints.size()), 0);
    for (size_t i = 0; i < ints.size(); ++i)
        ASSERT_EQ(floats[i], toFloat(ints[i])) << i;

    std::vector<uint32_t> shared(ints.size());
    std::memcpy(shared.data(), ints.data(), ints.size() * 4);
    auto *asFloats = reinterpret_cast<float *>(shared.data());
    auto *asInts = reinterpret_cast<int32_t *>(shared.data());
    Int2FloatBlock(asInts, asFloats, static_cast<uint32_t>(ints.size()), 0);
    EXPECT_EQ(std::memcmp(asFloats, floats.data(), floats.size() * 4), 0);

    floats[5] = 3.0f;
    floats[6] = std::numeric_limits<float>::quiet_NaN();
    floats[7] = -kInf;
    std::memcpy(shared.data(), floats.data(), floats.size() * 4);
    Float2IntBlock(asFloats, asInts, static_cast<uint32_t>(floats.size()), 0);
    for (size_t i = 0; i < floats.size(); ++i)
        ASSERT_EQ(asInts[i], toInt(floats[i])) << i;
}

// Every 16- and 24-bit sample value comes back unchanged.
TEST(Conversions, SixteenAndTwentyFourBitValuesRoundTrip)
{
    for (int bits : {16, 24}) {
        const int32_t steps = 1 << bits;
        std::vector<int32_t> slots(static_cast<size_t>(steps));
        for (int32_t i = 0; i < steps; ++i)
            slots[static_cast<size_t>(i)] = static_cast<int32_t>(static_cast<uint32_t>(i) << (32 - bits));
        std::vector<float> samples(slots.size());
        std::vector<int32_t> back(slots.size());
        Int2FloatBlock(slots.data(), samples.data(), static_cast<uint32_t>(steps), 0);
        Float2IntBlock(samples.data(), back.data(), static_cast<uint32_t>(steps), 0);
        EXPECT_EQ(back, slots) << bits << " bits";
    }
}

const std::vector<testsupport::EdgeBlock> &edgeBlocks()
{
    static const std::vector<testsupport::EdgeBlock> blocks = testsupport::slotEdgeBlocks();
    return blocks;
}

#if !defined(_WIN32)
// A host that unmasks the invalid-operation, overflow and division traps
// must never be killed by a conversion, whatever the block holds. (Windows:
// tests/windows/loader_test.cpp, with the traps of x87 and SSE.)
TEST(Float2Int, EdgeSamplesNeverTrapInAnyBlock)
{
    const auto &blocks = edgeBlocks();
    EXPECT_TRUE(child::inChild([&](child::Failures &f) {
        feenableexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
        int wrong = 0;
        for (const auto &b : blocks) {
            std::vector<int32_t> out(b.samples.size(), 7);
            Float2IntBlock(b.samples.data(), out.data(), static_cast<uint32_t>(out.size()), 0);
            if (out != b.slots && ++wrong <= 5)
                f.check(false, b.what + ": wrong values");
        }
    }));
}
#endif

// With the traps masked: the values, and the flags of the block equal those
// of the conversion item by item, inexact or nothing.
TEST(Float2Int, EdgeSamplesRaiseOnlyTheInexactOfTheItemByItemConversion)
{
    for (const auto &b : edgeBlocks()) {
        const auto n = static_cast<uint32_t>(b.samples.size());
        std::vector<int32_t> block(n, 7), items(n, 7);
        std::feclearexcept(FE_ALL_EXCEPT);
        Float2IntBlock(b.samples.data(), block.data(), n, 0);
        const int blockFlags = std::fetestexcept(kFlags);
        std::feclearexcept(FE_ALL_EXCEPT);
        for (uint32_t i = 0; i < n; ++i)
            Float2IntBlock(&b.samples[i], &items[i], 1, 0);
        const int itemFlags = std::fetestexcept(kFlags);
        ASSERT_EQ(block, b.slots) << b.what;
        ASSERT_EQ(items, b.slots) << b.what;
        ASSERT_EQ(itemFlags, b.flags) << b.what;
        ASSERT_EQ(blockFlags, itemFlags) << b.what;
    }
}

} // namespace
