// Plenvox.dll's math exports against the plain extended evaluations that
// define them (extended_reference.h), compiled into this test with the same
// compiler and C library: one input in every 4096 of the 2^32, and the edges
// and hardest cases of each function (dense_math.h). Bits and flags must
// agree, NaNs included.
#include "Plenvox.h"
#include "dense_math.h"
#include "x87_precision.h"

#include <gtest/gtest.h>

#include <float.h>

#include <bit>
#include <cfenv>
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

// The x87 unit's control word, which the extended evaluations in the DLL
// and in this test follow.
uint16_t x87Control()
{
    uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

// Under settings other than the default ones the exports compute as the
// extended evaluation does under the same settings: each rounding mode, set
// as a host built by Microsoft's compiler sets it (_controlfp: both units on
// x86, the SSE unit alone on x64) and as one built by MinGW does (fesetround:
// both units), and the 53-bit precision that Windows starts a thread with.
// _controlfp sets no precision on x64, so the precision is set in the x87
// unit itself, as a host's thread finds it.
TEST(DenseMath, UnderTheCallersSettings)
{
    std::vector<uint32_t> inputs = dense_math::commonEdges();
    const std::vector<uint32_t> sample = dense_math::oneInEvery(16);
    inputs.insert(inputs.end(), sample.begin(), sample.end());
    for (const auto &e : dense_math::kEdges)
        inputs.insert(inputs.end(), e.inputs.begin(), e.inputs.end());
    struct Rounding {
        const char *name;
        unsigned control;    // for _controlfp
        int mode;            // for fesetround
        uint16_t x87;        // the x87 unit's rounding control for it
    };
    const Rounding roundings[] = {
        {"rounding up", _RC_UP, FE_UPWARD, 0x0800},
        {"rounding down", _RC_DOWN, FE_DOWNWARD, 0x0400},
        {"rounding toward zero", _RC_CHOP, FE_TOWARDZERO, 0x0C00},
    };
    const unsigned saved = _controlfp(0, 0);
    for (const Rounding &r : roundings) {
        SCOPED_TRACE(r.name);
        {
            SCOPED_TRACE("_controlfp");
            _controlfp(r.control, _MCW_RC);
            for (Math f : kAll)
                expectSame(f, inputs);
            _controlfp(saved, _MCW_RC);
        }
        SCOPED_TRACE("fesetround");
        ASSERT_EQ(std::fesetround(r.mode), 0);
        EXPECT_EQ(x87Control() & 0x0C00, r.x87);
        for (Math f : kAll)
            expectSame(f, inputs);
        std::fesetround(FE_TONEAREST);
    }
    SCOPED_TRACE("53-bit precision");
    const testsupport::X87Precision53 precision;
    ASSERT_EQ(x87Control() & 0x0300, 0x0200);
    for (Math f : kAll)
        expectSame(f, inputs);
}

// 53-bit precision, where most Windows programs call the math, has quick
// paths of its own: there the sample is as dense as under the default
// settings, with the table's inputs, the hardest cases among them.
TEST(DenseMath, Under53BitPrecisionDensely)
{
    const std::vector<uint32_t> inputs = dense_math::oneInEvery(12);
    const testsupport::X87Precision53 precision;
    for (Math f : kAll)
        expectSame(f, inputs);
    for (const auto &c : math_table::kCases)
        expectSame(c.function, {c.input});
}

} // namespace
