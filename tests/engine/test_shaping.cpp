#include "Plenvox.h"
#include "convert_paths.h"
#if !defined(_WIN32)
#include "child.h"
#endif

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

const float kInf = std::numeric_limits<float>::infinity();

struct FloatCase {
    float in;
    float out;
};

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
        EXPECT_EQ(std::bit_cast<uint32_t>(TanH(c.in)), std::bit_cast<uint32_t>(c.out));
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
            EXPECT_EQ(std::bit_cast<uint32_t>(ArTanH(c.in)), std::bit_cast<uint32_t>(c.out));
    }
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

// GetValueRange, and each form of its scan this CPU runs: all must give the
// plain scan's bits. The forms narrow the bounds they are given, as the wider
// ones hand the rest of a block on; GetValueRange starts from its own.
struct RangeForm {
    std::string name;
    void (*scan)(const float *block, size_t count, float *lo, float *hi);
    bool narrowsGivenBounds;
};

std::vector<RangeForm> rangeForms()
{
    std::vector<RangeForm> all = {{
        "export",
        [](const float *block, size_t count, float *lo, float *hi) {
            GetValueRange(block, static_cast<uint32_t>(count), lo, hi);
        },
        false,
    }};
    for (const plenvox::convert::Path &p : plenvox::convert::paths())
        all.push_back({p.name, p.valueRange, true});
    return all;
}

void PrintTo(const RangeForm &form, std::ostream *os) { *os << form.name; }

class EachRangeForm : public ::testing::TestWithParam<RangeForm> {};

INSTANTIATE_TEST_SUITE_P(GetValueRange, EachRangeForm, ::testing::ValuesIn(rangeForms()),
                         [](const ::testing::TestParamInfo<RangeForm> &info) {
                             return info.param.name;
                         });

// The plain scan, telling NaNs by their bits.
struct Bounds {
    uint32_t low, high;
    bool operator==(const Bounds &) const = default;
};

Bounds plainRange(const std::vector<float> &block)
{
    float lo = 1.0f, hi = -1.0f;
    for (float v : block) {
        if ((std::bit_cast<uint32_t>(v) & 0x7FFFFFFFu) > 0x7F800000u)
            continue;
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    return {std::bit_cast<uint32_t>(lo), std::bit_cast<uint32_t>(hi)};
}

Bounds formRange(const RangeForm &form, const std::vector<float> &block, float lo = 1.0f,
                 float hi = -1.0f)
{
    form.scan(block.data(), block.size(), &lo, &hi);
    return {std::bit_cast<uint32_t>(lo), std::bit_cast<uint32_t>(hi)};
}

// Blocks of every length up to 100 (the widest steps, twice, and every
// tail) made of a few values, signed zeros and NaN among them, at every
// place: the bounds are the bits the plain scan gives, whatever lanes or
// tails a faster scan splits the block into; from other bounds too, zeros
// among them, where a form is given them.
TEST_P(EachRangeForm, SameBitsAsThePlainScanForAnyOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, nan, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -2.0f, 1e-40f};
    const float starts[][2] = {
        {1.0f, -1.0f}, {0.0f, -0.0f}, {-0.0f, 0.0f}, {0.5f, -0.5f}, {-2.0f, 2.0f},
    };
    const RangeForm &form = GetParam();
    uint32_t x = 12345;
    for (uint32_t length = 0; length <= 100; ++length) {
        for (int round = 0; round < 400; ++round) {
            std::vector<float> block(length);
            // Few distinct values per block, so that ties are common.
            const uint32_t kinds = 1 + round % 4;
            for (float &v : block) {
                x = x * 1664525u + 1013904223u;
                v = values[(x >> 16) % (round % 2 ? 3 : kinds + 2) % std::size(values)];
            }
            const auto &start = starts[form.narrowsGivenBounds ? round % std::size(starts) : 0];
            float lo = start[0], hi = start[1];
            for (float v : block) {
                if (v < lo)
                    lo = v;
                if (v > hi)
                    hi = v;
            }
            const Bounds got = formRange(form, block, start[0], start[1]);
            ASSERT_EQ(got.low, std::bit_cast<uint32_t>(lo)) << "length " << length << ", round " << round;
            ASSERT_EQ(got.high, std::bit_cast<uint32_t>(hi)) << "length " << length << ", round " << round;
        }
    }
}

// Samples beyond full scale, infinite or NaN, quiet or signalling, and a
// denormal, at every place of blocks of 1 to 70 among samples inside: the
// bounds are the plain scan's, no flag is raised, and a host that unmasks
// the exceptions is not trapped.
TEST_P(EachRangeForm, OddSamplesRaiseNoFlagAndNeverTrap)
{
    const uint32_t kOdd[] = {0x3F800000u, 0xBF800001u, 0x7F7FFFFFu, 0x7F800000u, 0xFF800000u,
                             0x7FC00000u, 0xFFC00001u, 0x7F800001u, 0xFF800001u, 0x00000001u};
    constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
    std::vector<std::vector<float>> blocks;
    for (size_t n = 1; n <= 70; ++n)
        for (uint32_t odd : kOdd)
            for (size_t at = 0; at < n; ++at) {
                std::vector<float> b(n);
                for (size_t i = 0; i < n; ++i)
                    b[i] = static_cast<float>(static_cast<int>(i % 41) - 20) / 32.0f;
                b[at] = std::bit_cast<float>(odd);
                blocks.push_back(std::move(b));
            }
    std::vector<Bounds> expected;
    for (const auto &b : blocks)
        expected.push_back(plainRange(b));
    const RangeForm form = GetParam();
    for (size_t k = 0; k < blocks.size(); ++k) {
        std::feclearexcept(FE_ALL_EXCEPT);
        const Bounds got = formRange(form, blocks[k]);
        const int flags = std::fetestexcept(kFlags);
        ASSERT_EQ(flags, 0) << "block " << k;
        ASSERT_EQ(got, expected[k]) << "block " << k;
    }
#if !defined(_WIN32)
    EXPECT_TRUE(child::inChild([&](child::Failures &f) {
        feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
        for (size_t k = 0; k < blocks.size(); ++k)
            CHILD_CHECK(f, formRange(form, blocks[k]) == expected[k]);
        fedisableexcept(FE_ALL_EXCEPT);
    }));
#endif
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
    EXPECT_EQ(std::bit_cast<uint32_t>(lo), std::bit_cast<uint32_t>(-1.5f));
    EXPECT_EQ(hi, -0.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(hi), std::bit_cast<uint32_t>(-0.0f));
}

TEST(ProcessSampleBlock, AppliesTheEnginesTanH)
{
    float block[] = {0.5f, -0.25f};
    SampleFunction f = TanH;
    ProcessSampleBlock(block, 2, &f);
    EXPECT_EQ(std::bit_cast<uint32_t>(block[0]), std::bit_cast<uint32_t>(0.46211717f));
    EXPECT_EQ(std::bit_cast<uint32_t>(block[1]), std::bit_cast<uint32_t>(-0.24491866f));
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
