/*
 * Checks the functions that shape samples and scan blocks. TanH and ArTanH are held to fixed
 * results. GetValueRange must act like a scan that starts with a minimum of 1 and a maximum of -1
 * and moves them only on a strict comparison. ProcessSampleBlock replaces samples in place through
 * a pointer to a function variable. A SampleFunction receives nothing but the sample, so the test
 * callbacks share state through globals that each test sets before the call.
 */
#include "Plenvox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

const float kInf = std::numeric_limits<float>::infinity();

struct FloatCase {
    float in;
    float out;
};

// The table pins where the curve reaches its limits. tanh(9) is about 3.05e-8 below 1, just over
// half a float step, so it rounds to 0.99999994, while tanh(10) rounds to exactly 1. The tiny
// input 1e-25 must give positive zero.
TEST(TanH, Table)
{
    const FloatCase cases[] = {
        {0.0f, 0.0f},        {0.5f, 0.46211717f}, {-0.25f, -0.24491866f},
        {3.0f, 0.99505478f}, {9.0f, 0.99999994f}, {10.0f, 1.0f},
        {-10.0f, -1.0f},     {1.0e30f, 1.0f},     {-1.0e30f, -1.0f},
        {1.0e-25f, 0.0f},    {kInf, 1.0f},        {-kInf, -1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(bits(TanH(c.in)), bits(c.out));
    }
}

TEST(TanH, StaysWithinFullScale)
{
    // The step's rounding error builds up in x, which does no harm because only the bounds are
    // checked. A NaN result would fail as well, since it compares false.
    for (float x = -50.0f; x <= 50.0f; x += 0.01f) {
        const float y = TanH(x);
        ASSERT_GE(y, -1.0f) << x;
        ASSERT_LE(y, 1.0f) << x;
    }
}

TEST(ArTanH, Table)
{
    // The last float before the pole, 1 - 2^-24, gives 0.5 * ln(2^25 - 1), about 8.66434. The
    // table value is rounded, so this case is compared within a few float steps and not by bits.
    const float belowOne = std::nextafter(1.0f, 0.0f);
    const FloatCase cases[] = {
        {0.0f, 0.0f},     {0.5f, 0.54930615f}, {-0.25f, -0.25541282f},
        {belowOne, 8.66434f}, {1.0f, kInf},    {-1.0f, -kInf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        if (c.in == belowOne)
            EXPECT_FLOAT_EQ(ArTanH(c.in), c.out);
        else
            EXPECT_EQ(bits(ArTanH(c.in)), bits(c.out));
    }
    // Outside -1 to 1 there is no real result. Only NaN itself is required, not a particular bit
    // pattern.
    EXPECT_TRUE(std::isnan(ArTanH(1.5f)));
    EXPECT_TRUE(std::isnan(ArTanH(-1.5f)));
}

struct RangeCase {
    std::vector<float> block;
    float min;
    float max;
};

// The starting bounds show through when no sample passes them: {2, 3} keeps the minimum at 1, and
// {-2} keeps the maximum at -1.
TEST(GetValueRange, Table)
{
    const RangeCase cases[] = {
        {{0.25f, -0.5f, 0.75f}, -0.5f, 0.75f},
        {{0.2f, 0.3f}, 0.2f, 0.3f},
        {{2.0f, 3.0f}, 1.0f, 3.0f},
        {{-2.0f}, -2.0f, -1.0f},
        {{1.0f, -1.0f}, -1.0f, 1.0f},
        // One sample can set both ends.
        {{0.1f}, 0.1f, 0.1f},
    };
    for (const auto &c : cases) {
        // No case expects these values, so an output left unwritten is noticed.
        float lo = 123.0f, hi = -123.0f;
        GetValueRange(c.block.data(), static_cast<uint32_t>(c.block.size()), &lo, &hi);
        EXPECT_EQ(lo, c.min);
        EXPECT_EQ(hi, c.max);
    }
}

// Blocks of every length up to 40 made of a few values, signed zeros and NaN
// among them, at every place: the bounds are the bits the plain scan gives,
// whatever lanes or tails a faster scan splits the block into.
TEST(GetValueRange, SameBitsAsThePlainScanForAnyOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, nan, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -2.0f, 1e-40f};
    // A fixed seed makes each run test the same blocks.
    uint32_t x = 12345;
    for (uint32_t length = 0; length <= 40; ++length) {
        for (int round = 0; round < 400; ++round) {
            std::vector<float> block(length);
            // Few distinct values per block, so that ties are common.
            const uint32_t kinds = 1 + round % 4;
            for (float &v : block) {
                // The multiplication wraps modulo 2^32 by design. The next line uses the upper 16
                // bits because the low bits of such a generator repeat after short periods.
                x = x * 1664525u + 1013904223u;
                v = values[(x >> 16) % (round % 2 ? 3 : kinds + 2) % std::size(values)];
            }
            // The reference scan. Strict comparisons skip NaN and let the first of two equal zeros
            // win: {0.0, -0.0} gives a minimum of 0.0, and the reverse order gives -0.0. A scan
            // that splits the block has to keep that order.
            float lo = 1.0f, hi = -1.0f;
            for (float v : block) {
                if (v < lo)
                    lo = v;
                if (v > hi)
                    hi = v;
            }
            // Left unset on purpose, as both outputs must be written even for length 0.
            float gotLo, gotHi;
            GetValueRange(block.data(), length, &gotLo, &gotHi);
            ASSERT_EQ(bits(gotLo), bits(lo)) << "length " << length << ", round " << round;
            ASSERT_EQ(bits(gotHi), bits(hi)) << "length " << length << ", round " << round;
        }
    }
}

TEST(GetValueRange, EmptyBlockGivesCrossedBoundsWithoutReading)
{
    float lo = 0.0f, hi = 0.0f;
    GetValueRange(nullptr, 0, &lo, &hi);
    // The minimum above the maximum marks a block that moved neither bound; a block of nothing but
    // NaN ends the same way.
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(hi, -1.0f);
}

TEST(GetValueRange, CopiesSamplesBitForBit)
{
    const float block[] = {-0.0f, -1.5f};
    float lo, hi;
    GetValueRange(block, 2, &lo, &hi);
    EXPECT_EQ(bits(lo), bits(-1.5f));
    EXPECT_EQ(hi, -0.0f);
    // The comparison above would also accept +0.0, so the sign of the zero needs this check.
    EXPECT_EQ(bits(hi), bits(-0.0f));
}

TEST(ProcessSampleBlock, AppliesTheEnginesTanH)
{
    float block[] = {0.5f, -0.25f};
    // ProcessSampleBlock takes the address of a variable holding the function, so TanH cannot be
    // passed directly.
    SampleFunction f = TanH;
    ProcessSampleBlock(block, 2, &f);
    EXPECT_EQ(bits(block[0]), bits(0.46211717f));
    EXPECT_EQ(bits(block[1]), bits(-0.24491866f));
}

// Records the samples in call order; a test must clear it before use.
std::vector<float> g_seen;
float PLENVOX_CALL recordAndDouble(float v)
{
    g_seen.push_back(v);
    return v * 2.0f;
}

TEST(ProcessSampleBlock, CallsOncePerSampleInIndexOrder)
{
    g_seen.clear();
    std::vector<float> block = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    SampleFunction f = recordAndDouble;
    ProcessSampleBlock(block.data(), static_cast<uint32_t>(block.size()), &f);
    EXPECT_EQ(g_seen, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(block, (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f, 10.0f}));
}

TEST(ProcessSampleBlock, CountZeroReadsNeitherBlockNorFunction)
{
    // A null block and a null function variable are never touched.
    ProcessSampleBlock(nullptr, 0, nullptr);
    // Getting here without a crash is the result being tested.
    SUCCEED();
}

// The function variable is read afresh for every sample: a function that
// swaps it takes effect from the next sample on.
SampleFunction *g_variable = nullptr;
float PLENVOX_CALL negate(float v) { return -v; }
float PLENVOX_CALL switchToNegate(float v)
{
    *g_variable = negate;
    return v + 100.0f;
}

TEST(ProcessSampleBlock, ReadsTheFunctionVariableForEverySample)
{
    float block[] = {1.0f, 2.0f, 3.0f};
    SampleFunction f = switchToNegate;
    // Must be set before the call, because switchToNegate writes through it. It points to a local
    // variable and is valid only during this test.
    g_variable = &f;
    ProcessSampleBlock(block, 3, &f);
    // The first call swaps the function but still returns its own result, 1 + 100; the later
    // samples are negated.
    EXPECT_EQ(block[0], 101.0f);
    EXPECT_EQ(block[1], -2.0f);
    EXPECT_EQ(block[2], -3.0f);
}

} // namespace
