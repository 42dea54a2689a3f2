// The math exports give the same bits on every build: see math_table.h.
#include "Plenvox.h"
#include "math_table.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

using math_table::exported;
using math_table::Math;
using math_table::name;

TEST(MathTable, GivesTheReferenceBits)
{
    for (const auto &c : math_table::kCases) {
        const float x = std::bit_cast<float>(c.input);
        const uint32_t got = std::bit_cast<uint32_t>(exported(c.function, x));
        EXPECT_EQ(got, c.expected) << name(c.function) << "(" << x << ") gave bits "
                                   << std::hex << got << ", expected " << c.expected;
    }
}

} // namespace
