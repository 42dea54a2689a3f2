// The sliders: every position's factor and value text, against the decimal
// step the position stands for, worked out in integers.
#include "curves.h"
#include "sliders.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Slider {
    const char *name;
    const FactorRange *range;
    std::string (*text)(float);
};

const Slider kSliders[] = {
    {"boost", &kBoostFactor, boostValueText},
    {"limit", &kLimitFactor, limitValueText},
};

// The step v as a decimal: v = 79 with two decimals is "0.79".
std::string decimal(int v, int decimals)
{
    char text[32];
    if (decimals == 1)
        std::snprintf(text, sizeof text, "%d.%d", v / 10, v % 10);
    else
        std::snprintf(text, sizeof text, "%d.%02d", v / 100, v % 100);
    return text;
}

TEST(Sliders, EveryPositionGivesTheNearestFloatAndItsText)
{
    for (const Slider &s : kSliders) {
        const FactorRange &range = *s.range;
        for (int position = range.minimumSteps; position <= range.maximumSteps; ++position) {
            SCOPED_TRACE(std::string(s.name) + " position " + std::to_string(position));
            const int v = range.minimumSteps + range.maximumSteps - position;
            const std::string digits = decimal(v, range.decimals);
            const float factor = sliderFactor(range, position);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(factor),
                      std::bit_cast<std::uint32_t>(std::strtof(digits.c_str(), nullptr)));
            EXPECT_EQ(s.text(factor), range.decimals == 1 ? digits + ' ' : ' ' + digits);
            EXPECT_EQ(stepsAtSliderPosition(range, position), v);
            EXPECT_EQ(sliderPosition(range, v), position);
            EXPECT_EQ(sliderPositionNear(range, factor), position);
        }
    }
}

// The texts at the ends and at the start positions, as the windows show
// them; the start positions are those of the start settings.
TEST(Sliders, EndsAndStart)
{
    struct Case {
        std::string (*text)(float);
        const FactorRange *range;
        int position;
        const char *expected;
    };
    const Case cases[] = {
        {boostValueText, &kBoostFactor, 10, "20.0 "},
        {boostValueText, &kBoostFactor, 180, "3.0 "},
        {boostValueText, &kBoostFactor, 200, "1.0 "},
        {limitValueText, &kLimitFactor, 0, " 1.50"},
        {limitValueText, &kLimitFactor, 54, " 0.96"},
        {limitValueText, &kLimitFactor, 71, " 0.79"},
        {limitValueText, &kLimitFactor, 150, " 0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text(sliderFactor(*c.range, c.position)), c.expected);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sliderFactor(kLimitFactor, 54)), 0x3F75C28Fu);
    EXPECT_EQ(sliderFactor(kBoostFactor, 180), 3.0f);

    const CurveSettings start;
    EXPECT_EQ(sliderPositionNear(kBoostFactor, start.BoostFactor), 180);
    EXPECT_EQ(sliderPositionNear(kLimitFactor, start.LimitFactor), 54);
}

} // namespace
