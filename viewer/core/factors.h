// factors.h - the boost and limit factors: their ranges, steps and texts.
//
// A factor moves in steps of 1 / positionsPerUnit, and is counted in those
// steps: the boost's 30 steps are 3.0. The Qt window takes its sliders'
// ranges from here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct FactorRange {
    int minimumSteps;
    int maximumSteps;
    int positionsPerUnit;
    // Decimals of the factor's text: one step is 10^-decimals.
    int decimals;
};

// 1.0 to 20.0 in steps of 0.1.
inline constexpr FactorRange kBoostFactor{10, 200, 10, 1};
// 0.00 to 1.50 in steps of 0.01.
inline constexpr FactorRange kLimitFactor{0, 150, 100, 2};

// The factor at a count of steps: steps / positionsPerUnit worked out in
// long double and rounded once, the float nearest to it.
float factorAt(const FactorRange &range, int steps);

// The factor as the window shows it: "3.0", "0.96".
std::string factorText(const FactorRange &range, float factor);

// "1.0 to 20.0 in steps of 0.1", for messages that refuse a factor.
std::string factorRangeText(const FactorRange &range);

// The steps of a factor's text: a plain decimal ("3", "3.0", "0.960") on a
// step inside the range. Anything else (signs, exponents, spaces, values off
// the steps or outside the range) gives nothing.
std::optional<int> parseFactorSteps(const FactorRange &range, std::string_view text);
