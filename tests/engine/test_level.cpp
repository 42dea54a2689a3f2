/*
 * Pins down the level conversions at ordinary values and at the ends of the float range. dB maps
 * an amplitude, ignoring its sign, to 20 * log10 of its magnitude, with -256 given for zero, and
 * dB1 maps a level back to a magnitude that carries a minus sign. The sign of zero and the last
 * bit matter here, so several checks compare bit patterns instead of values.
 */
#include "Plenvox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

const float kMaxFloat = std::numeric_limits<float>::max();
const float kDenormMin = std::numeric_limits<float>::denorm_min();
const float kInf = std::numeric_limits<float>::infinity();

TEST(Sign, Values)
{
    EXPECT_EQ(Sign(0.0f), 0);
    EXPECT_EQ(Sign(-0.0f), 0);
    EXPECT_EQ(Sign(kDenormMin), 1);
    EXPECT_EQ(Sign(-kDenormMin), -1);
    EXPECT_EQ(Sign(-3.5f), -1);
    EXPECT_EQ(Sign(kInf), 1);
    EXPECT_EQ(Sign(-kInf), -1);
}

struct FloatCase {
    float in;
    float out;
};

TEST(dB, Table)
{
    const FloatCase cases[] = {
        {0.0f, -256.0f},        {-0.0f, -256.0f},     {1.0f, 0.0f},
        {-1.0f, 0.0f},          {10.0f, 20.0f},       {0.5f, -6.0205998f},
        {-0.5f, -6.0205998f},   {2.0f, 6.0205998f},   {1.0e-13f, -260.0f},
        {kMaxFloat, 770.63678f}, {kDenormMin, -897.07f}, {kInf, kInf},
        {-kInf, kInf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        // The expected level, 20 * log10(1.4e-45), is written to two decimals only, so it needs a
        // tolerance.
        if (c.in == kDenormMin)
            EXPECT_NEAR(dB(c.in), c.out, 0.01f);
        else
            EXPECT_EQ(dB(c.in), c.out);
    }
}

TEST(dB, ZeroIsNotALowerLimit)
{
    EXPECT_LT(dB(1.0e-13f), dB(0.0f));
    EXPECT_EQ(std::bit_cast<uint32_t>(dB(0.0f)), std::bit_cast<uint32_t>(-256.0f));
}

TEST(dB1, Table)
{
    const FloatCase cases[] = {
        {0.0f, -1.0f},          {-0.0f, -1.0f},       {20.0f, -10.0f},
        {-20.0f, -0.1f},        {-40.0f, -0.01f},     {6.0f, -1.9952623f},
        {-6.0f, -0.5011872f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(std::bit_cast<uint32_t>(dB1(c.in)), std::bit_cast<uint32_t>(c.out));
    }
}

TEST(dB1, OverflowAndUnderflowEdges)
{
    const float lastFinite = 770.63678f;
    const float firstInfinite = std::nextafter(lastFinite, kInf);
    EXPECT_TRUE(std::isfinite(dB1(lastFinite)));
    EXPECT_NEAR(dB1(lastFinite), -3.40282e38f, 1e33f);
    EXPECT_EQ(dB1(firstInfinite), -kInf);

    // 10^(-760 / 20) is 1e-38, below the smallest normal float of about 1.18e-38.
    const float denormal = dB1(-760.0f);
    EXPECT_EQ(std::fpclassify(denormal), FP_SUBNORMAL);
    EXPECT_LT(denormal, 0.0f);

    // 10^(-903.1 / 20) is about 6.998e-46, just under half the smallest denormal (7.006e-46), so
    // it rounds to zero and keeps its sign. Comparing values would accept +0.0 as well.
    const float negZero = dB1(-903.1f);
    EXPECT_EQ(std::bit_cast<uint32_t>(negZero), std::bit_cast<uint32_t>(-0.0f));
}

TEST(dB1, IsNeverPositive)
{
    for (float level = -100.0f; level <= 100.0f; level += 0.5f)
        EXPECT_LT(dB1(level), 0.0f) << level;
}

// dB(dB1(v)) gives back the level across the whole finite range.
TEST(dB1, RoundTripsThroughdB)
{
    for (int i = -7580; i <= 7700; ++i) {
        const float level = static_cast<float>(i) / 10.0f;
        const float back = dB(dB1(level));
        // From level 16 up, one float step exceeds 1e-6 (about 6.1e-5 at 700); nearer zero the
        // fixed 1e-6 takes over.
        const float ulp = std::nextafter(std::fabs(level), kInf) - std::fabs(level);
        const float tolerance = std::max(1.0e-6f, ulp);
        ASSERT_LE(std::fabs(back - level), tolerance) << "level " << level;
    }
}

} // namespace
