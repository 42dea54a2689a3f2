// Gainscope's sliders: every position's factor and value text, against the
// decimal step the position stands for, worked out in integers.
#include "valuetexts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Slider {
    const char *name;
    int minimum, maximum, stepsPerUnit, decimals;
    std::string (*text)(float);
};

const Slider kSliders[] = {
    {"boost", 10, 200, 10, 1, boostValueText},
    {"limit", 0, 150, 100, 2, limitValueText},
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

TEST(GainscopeSliders, EveryPositionGivesTheNearestFloatAndItsText)
{
    for (const Slider &s : kSliders) {
        for (int position = s.minimum; position <= s.maximum; ++position) {
            SCOPED_TRACE(std::string(s.name) + " position " + std::to_string(position));
            const int v = s.minimum + s.maximum - position;
            const std::string digits = decimal(v, s.decimals);
            const float factor = sliderFactor(s.minimum, s.maximum, position, s.stepsPerUnit);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(factor),
                      std::bit_cast<std::uint32_t>(std::strtof(digits.c_str(), nullptr)));
            EXPECT_EQ(s.text(factor), s.decimals == 1 ? digits + ' ' : ' ' + digits);
        }
    }
}

// The texts at the ends and at the start positions, as the window shows them.
TEST(GainscopeSliders, EndsAndStart)
{
    struct Case {
        std::string (*text)(float);
        int minimum, maximum, position, stepsPerUnit;
        const char *expected;
    };
    const Case cases[] = {
        {boostValueText, 10, 200, 10, 10, "20.0 "},
        {boostValueText, 10, 200, 180, 10, "3.0 "},
        {boostValueText, 10, 200, 200, 10, "1.0 "},
        {limitValueText, 0, 150, 0, 100, " 1.50"},
        {limitValueText, 0, 150, 54, 100, " 0.96"},
        {limitValueText, 0, 150, 71, 100, " 0.79"},
        {limitValueText, 0, 150, 150, 100, " 0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text(sliderFactor(c.minimum, c.maximum, c.position, c.stepsPerUnit)), c.expected);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sliderFactor(0, 150, 54, 100)), 0x3F75C28Fu);
    EXPECT_EQ(sliderFactor(10, 200, 180, 10), 3.0f);
}

} // namespace
