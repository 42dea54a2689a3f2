// The math exports against the plain extended evaluations that define them
// (extended_reference.h), built here with the same compiler and C library:
// one input in every 4096 of the 2^32, and the edges of each function and of
// its quick paths (dense_math.h). Bits and flags must agree, NaNs included.
// Plenvox.dll has the same checks in windows_dense_math_tests.
#include "Plenvox.h"
#include "dense_math.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <vector>

namespace {

using dense_math::expectSame;
using dense_math::kAll;
using math_table::Math;

TEST(DenseMath, OneInputIn4096)
{
    const std::vector<uint32_t> inputs = dense_math::oneInEvery(12);
    for (Math f : kAll)
        expectSame(f, inputs);
}

TEST(DenseMath, Edges)
{
    for (Math f : kAll)
        expectSame(f, dense_math::commonEdges());
    for (const auto &e : dense_math::kEdges)
        expectSame(e.function, e.inputs);
    for (const auto &c : math_table::kCases)
        expectSame(c.function, {c.input});
}

// Under another rounding mode the exports compute as the extended evaluation
// does under it, flags included.
TEST(DenseMath, UnderOtherRoundingModes)
{
    std::vector<uint32_t> inputs = dense_math::commonEdges();
    const std::vector<uint32_t> sample = dense_math::oneInEvery(16);
    inputs.insert(inputs.end(), sample.begin(), sample.end());
    for (const auto &e : dense_math::kEdges)
        inputs.insert(inputs.end(), e.inputs.begin(), e.inputs.end());
    const struct {
        const char *name;
        int mode;
    } modes[] = {{"rounding up", FE_UPWARD}, {"rounding down", FE_DOWNWARD}, {"rounding toward zero", FE_TOWARDZERO}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(std::fesetround(m.mode), 0);
        for (Math f : kAll)
            expectSame(f, inputs);
        std::fesetround(FE_TONEAREST);
    }
}

} // namespace
