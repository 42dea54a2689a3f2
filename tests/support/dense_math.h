// dense_math.h - the math exports against the extended evaluations that
// define them (extended_reference.h), on a dense sample: one input in every
// 4096 of the 2^32, and the edges of each function and of its quick paths.
// Result bits and floating-point exception flags must agree, NaNs included.
// Shared by the GoogleTest programs of both builds, each comparing its
// library with the extended evaluations built by the same compiler and C
// library.
#pragma once

#include "extended_reference.h"
#include "math_table.h"
#include "raised_flags.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <vector>

namespace dense_math {

using math_table::Math;

inline float extended(Math function, float x)
{
    switch (function) {
    case Math::dB: return extended_reference::dB(x);
    case Math::dB1: return extended_reference::dB1(x);
    case Math::TanH: return extended_reference::TanH(x);
    case Math::ArTanH: return extended_reference::ArTanH(x);
    }
    return 0.0f;
}

inline constexpr Math kAll[] = {Math::dB, Math::dB1, Math::TanH, Math::ArTanH};

// Compares the export with the extended evaluation on the given inputs, the
// result's bits and the flags raised, and reports the first few that differ.
inline void expectSame(Math function, const std::vector<uint32_t> &inputs)
{
    int reported = 0;
    size_t differing = 0;
    for (uint32_t in : inputs) {
        const float x = std::bit_cast<float>(in);
        const auto got = raised_flags::outcome([function](float v) { return math_table::exported(function, v); }, x);
        const auto want = raised_flags::outcome([function](float v) { return extended(function, v); }, x);
        if (got == want)
            continue;
        ++differing;
        if (reported++ < 10)
            ADD_FAILURE() << math_table::name(function) << " of bits " << std::hex << in << " gave "
                          << got.bits << " raising " << raised_flags::names(got.flags)
                          << ", the extended evaluation " << want.bits << " raising "
                          << raised_flags::names(want.flags);
    }
    EXPECT_EQ(differing, 0u) << math_table::name(function) << ": of " << inputs.size() << " inputs";
}

// One input in every block of 2^shift, at a place in the block that moves
// from block to block so that the low bits of the significand vary too.
inline std::vector<uint32_t> oneInEvery(int shift)
{
    std::vector<uint32_t> inputs;
    inputs.reserve(size_t{1} << (32 - shift));
    for (uint32_t block = 0; block < (uint32_t{1} << (32 - shift)); ++block)
        inputs.push_back(block << shift | ((block * 2654435761u) >> (32 - shift)));
    return inputs;
}

// Inputs every function meets at its edges: zeros, denormals, the ends of
// the normal range, one, the infinities and NaNs of both signs (quiet and
// signalling, with payloads).
inline constexpr uint32_t kCommonEdges[] = {
    0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u, 0x00000002u, 0x007FFFFFu,
    0x807FFFFFu, 0x00800000u, 0x80800000u, 0x3F7FFFFFu, 0xBF7FFFFFu, 0x3F800000u,
    0xBF800000u, 0x3F800001u, 0xBF800001u, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x7F800000u,
    0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFF800001u, 0x7FA00000u,
    0x7FFFFFFFu, 0xFFFFFFFFu, 0x7FC12345u,
};

inline std::vector<uint32_t> commonEdges()
{
    return {std::begin(kCommonEdges), std::end(kCommonEdges)};
}

// Each function's own edges: where its quick paths change course, and where
// the flags of its extended evaluation change (measured over every float).
struct Edges {
    Math function;
    std::vector<uint32_t> inputs;
};

inline const Edges kEdges[] = {
    {Math::dB,
     {
         0x41200000u, 0x42C80000u, 0x447A0000u, 0x461C4000u, 0x47C35000u, // 10 to 1e5
         0x49742400u, 0x4B189680u, 0x4CBEBC20u, 0x4E6E6B28u, 0x501502F9u, // 1e6 to 1e10
         0x3DCCCCCDu, 0x3C23D70Au, 0x2A327484u, 0x29E12E13u,             // 0.1, 0.01, 1e-13
     }},
    {Math::dB1,
     {
         0x41A00000u, 0x42200000u, 0x42700000u, 0x42A00000u, 0x42C80000u, // 20 to 100: exact
         0x42F00000u, 0x430C0000u, 0x43200000u, 0x43340000u, 0x43480000u, // 120 to 200: exact
         0x435C0000u, 0xC1A00000u,                                       // 220, -20
         0x4440A8C1u, 0x4440A8C2u,  // the last finite result and the first -inf (overflow)
         0x44430000u, 0x44430001u, 0x4442FFFFu, // 780 and around it
         0xC4638000u, 0xC4638001u, 0xC4637FFFu, // -910 and around it
         0xC461C5C2u, 0xC461C5C3u,              // the last denormal and the first -0
         0xC43DA61Eu, 0xC43DA61Fu,  // the last normal and the first denormal (underflow)
         0xC4610000u, 0xC4480000u,              // -900, -800
         // -2^18 and -2^30 dB and around them, and levels between them
         // where MinGW-w64's powl meets a denormal
         0xC87FFFFFu, 0xC8800000u, 0xCE7FFFFFu, 0xCE800000u,
         0xC8802A00u, 0xCB8040A8u, 0xCE7FF609u, 0xCE7FF60Au,
     }},
    {Math::TanH,
     {
         0x41102CB3u, 0x41102CB4u, 0xC1102CB3u, 0xC1102CB4u, // where +-1 begins
         0x41180000u, 0x41180001u, 0xC1180000u, 0xC1180001u, // 9.5 and past it
         0x33800000u, 0x337FFFFFu, 0xB3800000u, 0xB37FFFFFu, // 2^-24 and below it
         0x1FBFFFFFu, 0x1FC00000u, 0x20000000u,              // where 0 ends
         0x9F3FFFFFu, 0x9F400000u, 0xA0000000u,
         0x15F79688u, 0x7149F2CAu, 0xF149F2CAu,              // 1e-25, +-1e30
         // e^(2x) and 2/(e^(2x) + 1) leaving the range of long double
         0x45B16C8Cu, 0x45B16C8Du, 0xC5B16C8Cu, 0xC5B16C8Du, // +-5677.57
         0x45B16F52u, 0x45B16F53u, 0x45B17217u, 0x45B17218u, // 5677.92, 5678.26
     }},
    {Math::ArTanH,
     {
         0x31800000u, 0x317FFFFFu, 0xB1800000u, 0xB17FFFFFu, // 2^-28 and below it
         0x1F000000u, 0x1F000001u, 0x1F800000u,              // where 0 ends
         0x3F7FFFFEu, 0xBF7FFFFEu, 0x3FC00000u, 0xBFC00000u, // near and beyond +-1
         0x0DA24260u, 0x2EDBE6FFu,                           // 1e-30, 1e-10
     }},
};

} // namespace dense_math
