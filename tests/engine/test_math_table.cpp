// The math exports give the same bits on every build: see math_table.h.
#include "Plenvox.h"
#include "math_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using math_table::Math;

float fromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

uint32_t toBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float evaluate(Math function, float x)
{
    switch (function) {
    case Math::dB: return dB(x);
    case Math::dB1: return dB1(x);
    case Math::TanH: return TanH(x);
    case Math::ArTanH: return ArTanH(x);
    }
    return 0.0f;
}

const char *name(Math function)
{
    switch (function) {
    case Math::dB: return "dB";
    case Math::dB1: return "dB1";
    case Math::TanH: return "TanH";
    case Math::ArTanH: return "ArTanH";
    }
    return "?";
}

TEST(MathTable, GivesTheReferenceBits)
{
    for (const auto &c : math_table::kCases) {
        const float x = fromBits(c.input);
        const uint32_t got = toBits(evaluate(c.function, x));
        EXPECT_EQ(got, c.expected) << name(c.function) << "(" << x << ") gave bits "
                                   << std::hex << got << ", expected " << c.expected;
    }
}

} // namespace
