// Conversions between integer slots and float samples.
#include "Plenvox.h"
#include "conversion_forms.h"
#include "slot_edges.h"
#if !defined(_WIN32)
#include "child.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The largest float under 1, 1 - 2^-24. Times 2^31 it is 2147483520, which is 128 below 2^31 and
// so the highest slot a float inside the range can give.
const float kBelowOne = std::nextafter(1.0f, 0.0f);
const float kInf = std::numeric_limits<float>::infinity();
// The flags of C; x87's denormal operand, which MinGW counts too, is not one.
constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

// Converts one slot as a block of one item. The destination starts at -7, outside the -1 to 1 that
// a slot can give, so a call that stores nothing cannot pass for a result.
float toFloat(int32_t v)
{
    float f = -7.0f;
    Int2FloatBlock(&v, &f, 1, 0);
    return f;
}

// The counterpart of toFloat. The 7 it starts from is no expected value in the tables below, so an
// item left unwritten fails its comparison.
int32_t toInt(float f)
{
    int32_t v = 7;
    Float2IntBlock(&f, &v, 1, 0);
    return v;
}

TEST(Int2Float, DividesBySampleScaleToTheNearestFloat)
{
    // Floats between 2^30 and 2^31 lie 128 apart, so 2147483584 is halfway between 2147483520 and
    // 2^31. One less, 2147483583, must still go down to kBelowOne, while the tie goes up to 1.
    // Just above 2^24 the spacing is 2: 16777217 goes down to 16777216 and 16777219 goes up to
    // 16777220, since those neighbours have the even significand.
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
    // 1.5 * 2^-31 scales to 1.5 and must give 1, and its negative -1; rounding to nearest would
    // give 2 and -2, and rounding down would spoil the negative case alone. -1.0 belongs in this
    // table because it scales to exactly INT32_MIN and needs no saturation.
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
    // 1.0 scales to 2^31, one more than INT32_MAX, so saturation begins at 1.0 itself on the
    // positive side but only past -1.0 on the negative one. 2.0 scales to 2^32, whose low 32 bits
    // are zero, and 4294967296 to 2^63, beyond a signed 64-bit integer, so a conversion that goes
    // through a wider integer must saturate too. A NaN gives 0 whatever its sign or kind.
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
    // The floats still hold 9.0, which would saturate to INT32_MAX if an item were converted after
    // all.
    Float2IntBlock(floats, back, 0, 0);
    EXPECT_EQ(back[0], 3);
}

TEST(Conversions, BlocksAndInPlaceGiveTheItemByItemValues)
{
    // A fixed seed makes each run see the same slots. The length 1037 is odd, so no loop that
    // takes an even number of items per step can finish without a tail.
    std::mt19937 gen(3);
    std::vector<int32_t> ints(1037);
    for (auto &v : ints)
        v = static_cast<int32_t>(gen());
    std::vector<float> floats(ints.size());
    Int2FloatBlock(ints.data(), floats.data(), static_cast<uint32_t>(ints.size()), 0);
    for (size_t i = 0; i < ints.size(); ++i)
        ASSERT_EQ(floats[i], toFloat(ints[i])) << i;

    // One buffer is seen as floats and as integers, so source and destination are the same memory.
    // The result stays right only if each slot is read before its place is overwritten.
    std::vector<uint32_t> shared(ints.size());
    std::memcpy(shared.data(), ints.data(), ints.size() * 4);
    auto *asFloats = reinterpret_cast<float *>(shared.data());
    auto *asInts = reinterpret_cast<int32_t *>(shared.data());
    Int2FloatBlock(asInts, asFloats, static_cast<uint32_t>(ints.size()), 0);
    EXPECT_EQ(std::memcmp(asFloats, floats.data(), floats.size() * 4), 0);

    // Converted slots lie within -1 to 1, so these three are put in by hand to bring saturation
    // and a NaN into the middle of an otherwise ordinary block.
    floats[5] = 3.0f;
    floats[6] = std::numeric_limits<float>::quiet_NaN();
    floats[7] = -kInf;
    // The buffer is loaded again because the changed samples are not yet in it.
    std::memcpy(shared.data(), floats.data(), floats.size() * 4);
    Float2IntBlock(asFloats, asInts, static_cast<uint32_t>(floats.size()), 0);
    for (size_t i = 0; i < floats.size(); ++i)
        ASSERT_EQ(asInts[i], toInt(floats[i])) << i;
}

// Every 16- and 24-bit sample value comes back unchanged.
TEST(Conversions, SixteenAndTwentyFourBitValuesRoundTrip)
{
    for (int bits : {16, 24}) {
        // A value of at most 24 bits fits the significand of a float, so neither direction has
        // anything to round. For 16 bits, i = 0x8000 becomes slot 0x80000000, sample -1.0 and
        // INT32_MIN again.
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
    // Built on the first call and then shared by every test that asks for it.
    static const std::vector<testsupport::EdgeBlock> blocks = testsupport::slotEdgeBlocks();
    return blocks;
}

// The exports, and each form of their loops this CPU runs.
using Form = testsupport::ConversionForm;

class EachForm : public ::testing::TestWithParam<Form> {};

INSTANTIATE_TEST_SUITE_P(Conversions, EachForm, ::testing::ValuesIn(testsupport::conversionForms()),
                         [](const ::testing::TestParamInfo<Form> &info) {
                             // The form's name becomes the end of the test's name, so it must be
                             // unique and made of letters, digits and underscores, as GoogleTest
                             // demands.
                             return info.param.name;
                         });

#if !defined(_WIN32)
// A host that unmasks the invalid-operation, overflow and division traps
// must never be killed by a conversion, whatever the block holds. (Windows:
// tests/windows/loader_test.cpp, with the traps of x87 and SSE.)
TEST_P(EachForm, Float2IntEdgeSamplesNeverTrapInAnyBlock)
{
    // Fetched before the child unmasks its traps, so that building the expected values runs with
    // the usual settings.
    const auto &blocks = edgeBlocks();
    const Form form = GetParam();
    EXPECT_TRUE(child::inChild([&](child::Failures &f) {
        // Converting a NaN or a value out of range with the plain CPU instruction raises invalid.
        // With the trap unmasked, a loop that converts first and repairs the result later would
        // die here by SIGFPE. The setting is made inside the child and leaves the other tests
        // alone.
        feenableexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
        int wrong = 0;
        for (const auto &b : blocks) {
            std::vector<int32_t> out(b.samples.size(), 7);
            form.float2Int(b.samples.data(), out.data(), out.size());
            // Every block is still converted after a mismatch; only the messages stop after five.
            if (out != b.slots && ++wrong <= 5)
                f.check(false, b.what + ": wrong values");
        }
    }));
}
#endif

// With the traps masked: the values, and the flags of the block equal those
// of the conversion item by item, inexact or nothing.
TEST_P(EachForm, Float2IntEdgeSamplesRaiseOnlyTheInexactOfTheItemByItemConversion)
{
    const Form &form = GetParam();
    for (const auto &b : edgeBlocks()) {
        const size_t n = b.samples.size();
        std::vector<int32_t> block(n, 7), items(n, 7);
        // Exception flags are sticky, so they are cleared before each of the two measurements and
        // read right after it, before other work can add to them.
        std::feclearexcept(FE_ALL_EXCEPT);
        form.float2Int(b.samples.data(), block.data(), n);
        const int blockFlags = std::fetestexcept(kFlags);
        std::feclearexcept(FE_ALL_EXCEPT);
        // The flags pile up over the single calls, so what is read afterwards is the union over
        // all items, the same thing one call for the block should leave.
        for (size_t i = 0; i < n; ++i)
            form.float2Int(&b.samples[i], &items[i], 1);
        const int itemFlags = std::fetestexcept(kFlags);
        ASSERT_EQ(block, b.slots) << b.what;
        ASSERT_EQ(items, b.slots) << b.what;
        ASSERT_EQ(itemFlags, b.flags) << b.what;
        ASSERT_EQ(blockFlags, itemFlags) << b.what;
    }
}

// Int2Float's flags: one slot that rounds, or one that does not, at every
// place of blocks of 1 to 70 (every wide step and tail) among exact ones.
TEST_P(EachForm, Int2FloatRaisesInexactOnlyWhereASlotRounds)
{
    // The rounding slots need more than 24 significant bits: 0x7FFFFFC1 lies between the floats
    // 0x7FFFFF80 and 2^31. INT32_MIN is a power of two and 0x12340000 has few significant bits, so
    // both are exact despite their size.
    const struct {
        int32_t slot;
        bool rounds;
    } placed[] = {
        {16777217, true},    {-16777219, true}, {INT32_MAX, true}, {-INT32_MAX, true},
        {0x7FFFFFC1, true},  {INT32_MIN, false}, {0x12340000, false}, {-1, false},
    };
    // Each of these fits 24 significant bits, 0x7FFFFF80 using all of them, so any inexact flag
    // comes from the placed slot alone.
    const int32_t exact[] = {0, 1073741824, -16777216, 0x7FFFFF80, -0x55555500, 3};
    const Form &form = GetParam();
    for (const auto &p : placed)
        for (size_t n = 1; n <= 70; ++n)
            for (size_t at = 0; at < n; ++at) {
                std::vector<int32_t> slots(n);
                for (size_t i = 0; i < n; ++i)
                    slots[i] = exact[i % std::size(exact)];
                slots[at] = p.slot;
                std::vector<float> block(n, 7.0f), items(n, 7.0f);
                std::feclearexcept(FE_ALL_EXCEPT);
                form.int2Float(slots.data(), block.data(), n);
                const int blockFlags = std::fetestexcept(kFlags);
                std::feclearexcept(FE_ALL_EXCEPT);
                for (size_t i = 0; i < n; ++i)
                    form.int2Float(&slots[i], &items[i], 1);
                const int itemFlags = std::fetestexcept(kFlags);
                const std::string what = std::to_string(p.slot) + " at " + std::to_string(at) +
                                         " of " + std::to_string(n);
                ASSERT_EQ(itemFlags, p.rounds ? FE_INEXACT : 0) << what;
                ASSERT_EQ(blockFlags, itemFlags) << what;
                ASSERT_EQ(std::memcmp(block.data(), items.data(), n * 4), 0) << what;
                // The product is exact in double, since 32 bits fit its 53, so the cast to float
                // is the only rounding.
                ASSERT_EQ(block[at], static_cast<float>(p.slot * 0x1p-31)) << p.slot;
            }
}

// Blocks of every length through the wide steps and their tails, at every
// place modulo a wide step, apart and in place: each item is the documented
// value, and nothing beyond the block is written (the blocks end where their
// allocations do, so that a sanitizer build sees any read beyond them too).
TEST_P(EachForm, BlocksOfAnyLengthAndPlaceConvertEachItemAndNothingElse)
{
    // Inside the range, saturated and finite, and of every kind: a run of
    // one of them, so that whole steps take each of their ways.
    const std::vector<uint32_t> kinds[] = {
        {std::bit_cast<uint32_t>(0.5f), std::bit_cast<uint32_t>(-0x1.8p-31f), 0x3F7FFFFFu,
         0x00000001u, 0x80000000u},
        {0xBF800000u, 0x3F800000u, 0xBF800001u, 0x7F7FFFFFu},
        {std::bit_cast<uint32_t>(-0.25f), 0x3F800000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u,
         0xFF800001u, 0x00000001u},
    };
    // The slot of a sample by the rule, in doubles: exact for every float.
    const auto slotOf = [](uint32_t bits) {
        // With the sign bit masked off, the bit patterns of floats sort by magnitude: anything
        // above infinity, 0x7F800000, is a NaN.
        if ((bits & 0x7FFFFFFFu) > 0x7F800000u)
            return int32_t{0};
        // From 1.0 upwards, infinity included, only the sign decides. -1.0 also comes this way,
        // and INT32_MIN is its exact value.
        if ((bits & 0x7FFFFFFFu) >= 0x3F800000u)
            return bits >> 31 ? INT32_MIN : INT32_MAX;
        const double x = std::bit_cast<float>(bits);
        return static_cast<int32_t>(std::trunc(x * 0x1p31));
    };
    const Form &form = GetParam();
    uint32_t x = 99;
    // A generator modulo 2^32 with a fixed start. Its low bits repeat after short periods, so the
    // callers shift eight of them away before they take a remainder.
    const auto next = [&] { return x = x * 1664525u + 1013904223u; };
    constexpr int32_t kGuard = 0x5A5A5A5A;
    for (size_t n = 0; n <= 100; ++n)
        for (size_t place = 0; place < 8; ++place) {
            // Long runs of one kind, so that whole steps take each way.
            std::vector<uint32_t> bits(n);
            for (size_t i = 0; i < n;) {
                const std::vector<uint32_t> &kind = kinds[(next() >> 8) % std::size(kinds)];
                // A run takes 1 to 40 items, cut at n. The inner loop moves i on by at least one,
                // which is why the outer loop has no step of its own.
                for (size_t end = std::min(n, i + 1 + (next() >> 8) % 40); i < end; ++i)
                    bits[i] = kind[(next() >> 8) % kind.size()];
            }
            std::vector<float> samples(place + n);
            // Copied as bytes, because loading and storing a signaling NaN such as 0xFF800001 as a
            // float can turn it quiet, on x87 for one.
            std::copy_n(reinterpret_cast<const char *>(bits.data()), n * 4,
                        reinterpret_cast<char *>(samples.data() + place));
            // One guard slot follows the block and place guards precede it, so a store on either
            // side shows.
            std::vector<int32_t> slots(place + n + 1, kGuard);
            form.float2Int(samples.data() + place, slots.data() + place, n);
            std::vector<uint32_t> shared(place + n, 0xA5A5A5A5u);
            std::copy(bits.begin(), bits.end(), shared.begin() + static_cast<ptrdiff_t>(place));
            form.float2Int(reinterpret_cast<float *>(shared.data() + place),
                           reinterpret_cast<int32_t *>(shared.data() + place), n);
            for (size_t i = 0; i < place; ++i) {
                ASSERT_EQ(slots[i], kGuard) << n << " at " << place;
                ASSERT_EQ(shared[i], 0xA5A5A5A5u) << n << " at " << place;
            }
            ASSERT_EQ(slots[place + n], kGuard) << n << " at " << place;
            for (size_t i = 0; i < n; ++i) {
                ASSERT_EQ(slots[place + i], slotOf(bits[i])) << std::hex << bits[i];
                ASSERT_EQ(static_cast<int32_t>(shared[place + i]), slots[place + i]);
            }

            std::vector<int32_t> ints(place + n);
            for (size_t i = 0; i < n; ++i)
                ints[place + i] = static_cast<int32_t>(next());
            // No slot converts to -3, so a changed guard cannot go unnoticed.
            std::vector<float> floats(place + n + 1, -3.0f);
            form.int2Float(ints.data() + place, floats.data() + place, n);
            std::vector<int32_t> inPlace = ints;
            form.int2Float(inPlace.data() + place,
                           reinterpret_cast<float *>(inPlace.data() + place), n);
            for (size_t i = 0; i < place; ++i)
                ASSERT_EQ(floats[i], -3.0f) << n << " at " << place;
            ASSERT_EQ(floats[place + n], -3.0f) << n << " at " << place;
            for (size_t i = 0; i < n; ++i) {
                const int32_t v = ints[place + i];
                ASSERT_EQ(floats[place + i], static_cast<float>(v * 0x1p-31)) << v;
                // inPlace holds float bits in integer slots, so the two results are compared as
                // bytes.
                ASSERT_EQ(std::memcmp(&inPlace[place + i], &floats[place + i], 4), 0) << v;
            }
        }
}

} // namespace
