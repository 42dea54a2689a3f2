// The math exports against the plain extended evaluations that define them
// (extended_reference.h), built here with the same compiler and C library:
// one input in every 4096 of the 2^32, and the edges of each function and of
// its quick paths (dense_math.h), under the default settings and under 53-bit
// x87 precision. Bits and flags must agree, NaNs included.
// Plenvox.dll has the same checks in windows_dense_math_tests.
#include "Plenvox.h"
#include "dense_math.h"
#include "x87_precision.h"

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

using testsupport::X87Precision53;

// Under 53-bit precision the extended evaluation rounds its steps to 53
// bits and the exports have quick paths of their own for it: the same
// sample, edges and table cases as under the default settings.
TEST(DenseMath, Under53BitPrecision)
{
    std::vector<uint32_t> inputs = dense_math::oneInEvery(12);
    const std::vector<uint32_t> edges = dense_math::commonEdges();
    inputs.insert(inputs.end(), edges.begin(), edges.end());
    const X87Precision53 precision;
    for (Math f : kAll)
        expectSame(f, inputs);
    for (const auto &e : dense_math::kEdges)
        expectSame(e.function, e.inputs);
    for (const auto &c : math_table::kCases)
        expectSame(c.function, {c.input});
}

} // namespace
