/*
 * Checks the version call's output and that the math exports leave the floating-point environment
 * alone. GetEngineVersion both writes a 16-bit number through its pointer and returns a text. The
 * environment test sets each rounding mode in turn, calls the exports and compares the state
 * afterwards.
 */
#include "Plenvox.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#if defined(_WIN32)
#include <float.h>
#endif

namespace {

// The exception masks; on Windows the whole control word, which holds them.
unsigned exceptionControl()
{
#if defined(_WIN32)
    // A zero mask changes nothing and just returns the current word.
    return _controlfp(0, 0);
#else
    return static_cast<unsigned>(fegetexcept());
#endif
}

TEST(GetEngineVersion, WritesExactlyTwoBytes)
{
    // The two bytes on either side of the target act as guards: a wider write would overwrite
    // their 0xAA. The number 0x0050 is stored low byte first.
    unsigned char memory[6];
    std::memset(memory, 0xAA, sizeof memory);
    uint16_t *version = reinterpret_cast<uint16_t *>(memory + 2);
    GetEngineVersion(version);
    const unsigned char expected[6] = {0xAA, 0xAA, 0x50, 0x00, 0xAA, 0xAA};
    EXPECT_EQ(std::memcmp(memory, expected, sizeof memory), 0);
}

TEST(GetEngineVersion, ReturnsTheSameConstantText)
{
    uint16_t v = 0;
    const char *first = GetEngineVersion(&v);
    const char *second = GetEngineVersion(&v);
    // Compares the pointers, not the characters.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "Plenvox DLL - Version 0.50 beta - 2001/11/03 by *Ostrel*");
    EXPECT_EQ(v, 0x0050);
}

// The math exports run under the caller's rounding mode and exception masks
// and leave both as they were.
TEST(FloatingPointEnvironment, IsLeftAsTheCallerSetIt)
{
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (int mode : modes) {
        ASSERT_EQ(std::fesetround(mode), 0);
        const unsigned excepts = exceptionControl();
        // Being volatile, it keeps the compiler from dropping calls whose results are otherwise
        // unused.
        volatile float sink = 0.0f;
        sink = sink + dB(0.3f) + dB1(-3.0f) + TanH(0.7f) + ArTanH(0.2f) + Sign(-1.0f);
        float lo, hi, block[] = {0.5f};
        GetValueRange(block, 1, &lo, &hi);
        SampleFunction f = TanH;
        ProcessSampleBlock(block, 1, &f);
        EXPECT_EQ(std::fegetround(), mode);
        EXPECT_EQ(exceptionControl(), excepts);
        (void)sink;
    }
    // The rounding mode outlives the test and would affect later ones on this thread.
    std::fesetround(FE_TONEAREST);
}

} // namespace
