// Plenvox.dll's math exports against the plain extended evaluations that
// define them (extended_reference.h), compiled into this test with the same
// compiler and C library: one input in every 4096 of the 2^32, and the edges
// and hardest cases of each function (dense_math.h). Bits and flags must
// agree, NaNs included.
#include "Plenvox.h"
#include "dense_math.h"

#include <gtest/gtest.h>

#include <float.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

using dense_math::expectSame;
using dense_math::extended;
using dense_math::kAll;
using math_table::Math;
using math_table::name;

// The extended evaluations built here give the bits the table records for
// the Linux library: the comparisons below compare with the same definition.
TEST(DenseMath, ExtendedEvaluationGivesTheTableBits)
{
    for (const auto &c : math_table::kCases)
        EXPECT_EQ(std::bit_cast<uint32_t>(extended(c.function, std::bit_cast<float>(c.input))), c.expected)
            << name(c.function) << " of bits " << std::hex << c.input;
}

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
    // The table's inputs, among them those closest to a rounding boundary.
    for (const auto &c : math_table::kCases)
        expectSame(c.function, {c.input});
}

// Under settings other than the default ones the exports compute as the
// extended evaluation does under the same settings: each rounding mode, and
// the 53-bit precision that programs built by other compilers run with.
TEST(DenseMath, UnderTheCallersSettings)
{
    std::vector<uint32_t> inputs = dense_math::commonEdges();
    const std::vector<uint32_t> sample = dense_math::oneInEvery(16);
    inputs.insert(inputs.end(), sample.begin(), sample.end());
    for (const auto &e : dense_math::kEdges)
        inputs.insert(inputs.end(), e.inputs.begin(), e.inputs.end());
    struct Setting {
        const char *name;
        unsigned control;
        unsigned mask;
    };
    const Setting settings[] = {
        {"rounding up", _RC_UP, _MCW_RC},
        {"rounding down", _RC_DOWN, _MCW_RC},
        {"rounding toward zero", _RC_CHOP, _MCW_RC},
        {"53-bit precision", _PC_53, _MCW_PC},
    };
    const unsigned saved = _controlfp(0, 0);
    for (const Setting &s : settings) {
        SCOPED_TRACE(s.name);
        _controlfp(s.control, s.mask);
        for (Math f : kAll)
            expectSame(f, inputs);
        _controlfp(saved, _MCW_RC | _MCW_PC);
    }
}

// 53-bit precision, where most Windows programs call the math, has quick
// paths of its own: there the sample is as dense as under the default
// settings, with the table's inputs, the hardest cases among them.
TEST(DenseMath, Under53BitPrecisionDensely)
{
    const std::vector<uint32_t> inputs = dense_math::oneInEvery(12);
    const unsigned saved = _controlfp(0, 0);
    _controlfp(_PC_53, _MCW_PC);
    for (Math f : kAll)
        expectSame(f, inputs);
    for (const auto &c : math_table::kCases)
        expectSame(c.function, {c.input});
    _controlfp(saved, _MCW_PC);
}

} // namespace
