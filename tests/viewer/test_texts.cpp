// The settings and values as text: factor ranges and their parsing, the
// names of the states and styles, the caption line, the value table and
// captions without their access keys.
#include "accesskey.h"
#include "curve_cases.h"
#include "description.h"
#include "exportformat.h"
#include "factors.h"
#include "level.h"
#include "settingtexts.h"
#include "valuetable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names stand in the order of kLegendCurves: the value table test checks the column after
// Input against kLegendCurves[0], and so on. Reordering them alone would put curve names over
// other curves' values.
constexpr std::string_view kCaptions[] = {"TriSin", "Ostrel", "Vaskor", "Mirell"};

// std::getline yields no empty part after a final separator, so "a\nb\n" and "a\nb" both give two
// parts, and empty text gives none. An empty part in the middle is kept.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

} // namespace

TEST(Factors, ParseTakesPlainDecimalsOnTheSteps)
{
    // Steps count the range's smallest increments, so "3.10" is 31 steps of 0.1. Extra zeros after
    // the last decimal are accepted, while "3.15" falls between steps 31 and 32 and is refused.
    // Signs, spaces, exponents, a comma and a missing digit on either side of the point are
    // refused too.
    const struct {
        const FactorRange *range;
        const char *text;
        int steps; // -1: refused
    } cases[] = {
        {&kBoostFactor, "3", 30},      {&kBoostFactor, "3.0", 30},   {&kBoostFactor, "3.10", 31},
        {&kBoostFactor, "1.0", 10},    {&kBoostFactor, "20", 200},   {&kBoostFactor, "020.000", 200},
        {&kLimitFactor, "0", 0},       {&kLimitFactor, "0.96", 96},  {&kLimitFactor, "1.5", 150},
        {&kLimitFactor, ".5", -1},     {&kLimitFactor, "0.", -1},    {&kBoostFactor, "3.15", -1},
        {&kLimitFactor, "0.965", -1},  {&kBoostFactor, "0.9", -1},   {&kBoostFactor, "20.1", -1},
        {&kLimitFactor, "1.51", -1},   {&kLimitFactor, "-0", -1},    {&kBoostFactor, "+3", -1},
        {&kBoostFactor, "3e0", -1},    {&kBoostFactor, " 3", -1},    {&kBoostFactor, "3 ", -1},
        {&kBoostFactor, "", -1},       {&kBoostFactor, "3,0", -1},   {&kBoostFactor, "1.2.3", -1},
        {&kBoostFactor, "99999999999999999999", -1}, {&kLimitFactor, "0.0000000000000000001", -1},
        {&kBoostFactor, "inf", -1},    {&kBoostFactor, "nan", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int> steps = parseFactorSteps(*c.range, c.text);
        // Minus one is free to mean refusal because the lowest real step is 0, for the limit. The
        // check asks whether the optional is empty, so an accepted "0" still counts as a result.
        if (c.steps < 0) {
            EXPECT_FALSE(steps);
        } else {
            EXPECT_EQ(steps, c.steps);
        }
    }
}

// Every step: the factor is the float nearest to it, its text parses back to
// the same step, and the ranges read as the window's end labels do.
TEST(Factors, EveryStepRoundTrips)
{
    for (const FactorRange *range : {&kBoostFactor, &kLimitFactor})
        for (int steps = range->minimumSteps; steps <= range->maximumSteps; ++steps) {
            const float factor = factorAt(*range, steps);
            // The quotient is kept wider than float, so that its own rounding stays far below the
            // distance between neighbouring floats compared next.
            const long double exact = static_cast<long double>(steps) / range->positionsPerUnit;
            // The factor must be at least as close to the exact quotient as the float above it and
            // the float below it. The targets 100 and -1 lie outside both ranges, so each step has
            // a neighbour on both sides, even the limit's 0.
            EXPECT_LE(std::fabs(factor - exact), std::fabs(std::nextafter(factor, 100.0f) - exact));
            EXPECT_LE(std::fabs(factor - exact), std::fabs(std::nextafter(factor, -1.0f) - exact));
            EXPECT_EQ(parseFactorSteps(*range, factorText(*range, factor)), steps);
            // Reading the short text as a float must give the very same factor, so nothing is lost
            // by writing only the range's decimals.
            EXPECT_EQ(std::strtof(factorText(*range, factor).c_str(), nullptr), factor);
        }
    EXPECT_EQ(factorText(kBoostFactor, 3.0f), "3.0");
    EXPECT_EQ(factorText(kLimitFactor, 0.96f), "0.96");
    EXPECT_EQ(factorRangeText(kBoostFactor), "1.0 to 20.0 in steps of 0.1");
    EXPECT_EQ(factorRangeText(kLimitFactor), "0.00 to 1.50 in steps of 0.01");
}

TEST(SettingTexts, NamesGoBothWays)
{
    for (AutoLimitState state : kStates)
        EXPECT_EQ(autoLimitNamed(autoLimitName(state)), state);
    for (DisplayStyle style : {LinearStyle, LogarithmicStyle})
        EXPECT_EQ(styleNamed(styleName(style)), style);
    EXPECT_EQ(autoLimitName(cbGrayed), "grayed");
    // Near misses: another case, a synonym, a shortened name and the empty text. Both lookups must
    // refuse them all, so a name matches only in full and as written.
    for (const char *name : {"", "On", "checked", "gray", "Linear", "log"}) {
        EXPECT_FALSE(autoLimitNamed(name)) << name;
        EXPECT_FALSE(styleNamed(name)) << name;
    }
}

TEST(SettingTexts, Caption)
{
    EXPECT_EQ(settingsCaption(CurveSettings{}, LinearStyle), "Boost 3.0, limit 0.96, auto-limit on, linear");
    EXPECT_EQ(settingsCaption(CurveSettings{12.5f, 0.0f, cbGrayed}, LogarithmicStyle),
              "Boost 12.5, limit 0.00, auto-limit grayed, logarithmic");
    EXPECT_EQ(settingsCaption(CurveSettings{20.0f, 1.5f, cbUnchecked}, LinearStyle),
              "Boost 20.0, limit 1.50, auto-limit off, linear");
}

TEST(LevelString, SilenceIsMinusInfinity)
{
    EXPECT_EQ(levelString(0.0f, LogarithmicStyle), "-inf dB");
    EXPECT_EQ(levelString(0.0f, LinearStyle), "0.0%");
    // A level of 1e-30 is 20 * log10(1e-30) = -600 dB. However small, a positive level keeps its
    // number; "-inf" is for zero.
    EXPECT_EQ(levelString(1e-30f, LogarithmicStyle), "-600.0 dB");
    EXPECT_EQ(levelString(1.0f, LogarithmicStyle), "0.0 dB");
}

// The readout under the pointer: the input at the column, then the curves
// in the legend's order, as on both front ends.
TEST(LevelString, ColumnReadout)
{
    // Column 200 is the middle of the plot's columns 0 to 400, hence 50.0% in the linear style. A
    // column left of the plot, -3, reads as an input of 0. With a limit of 0 every output is
    // silent, so the curves read "-inf dB" while the input keeps its -20.0 dB.
    const struct {
        CurveSettings settings;
        DisplayStyle style;
        double x;
        const char *readout;
    } cases[] = {
        {{}, LinearStyle, 200, "Input 50.0%\nTriSin 87.2%\nOstrel 87.3%\nVaskor 75.5%\nMirell 76.8%"},
        {{}, LinearStyle, -3, "Input 0.0%\nTriSin 0.0%\nOstrel 0.0%\nVaskor 0.0%\nMirell 0.0%"},
        {{}, LogarithmicStyle, 200, "Input -20.0 dB\nTriSin -11.6 dB\nOstrel -11.0 dB\nVaskor -13.0 dB\nMirell -10.6 dB"},
        {{3.0f, 0.0f, cbChecked}, LogarithmicStyle, 200,
         "Input -20.0 dB\nTriSin -inf dB\nOstrel -inf dB\nVaskor -inf dB\nMirell -inf dB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(columnReadoutString(c.settings, c.style, c.x, kCaptions), c.readout);
}

// The table's rows are the core's values, read back to the last bit, in
// both styles; the settings stand in every row.
TEST(ValueTable, RowsAreTheCurvesAtThePlotPoints)
{
    const struct {
        CurveSettings settings;
        DisplayStyle style;
        const char *header;
        const char *settingColumns;
    } cases[] = {
        {{}, LinearStyle, "Input (%),TriSin (%),Ostrel (%),Vaskor (%),Mirell (%),Boost,Limit,Auto-limit,Style",
         "3.0,0.96,on,linear"},
        {{12.5f, 0.79f, cbGrayed}, LogarithmicStyle,
         "Input (dB),TriSin (dB),Ostrel (dB),Vaskor (dB),Mirell (dB),Boost,Limit,Auto-limit,Style",
         "12.5,0.79,grayed,logarithmic"},
        {{7.3f, 0.0f, cbUnchecked}, LogarithmicStyle,
         "Input (dB),TriSin (dB),Ostrel (dB),Vaskor (dB),Mirell (dB),Boost,Limit,Auto-limit,Style",
         "7.3,0.00,off,logarithmic"},
        {{20.0f, 0.0f, cbChecked}, LinearStyle,
         "Input (%),TriSin (%),Ostrel (%),Vaskor (%),Mirell (%),Boost,Limit,Auto-limit,Style",
         "20.0,0.00,on,linear"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settingColumns);
        const std::vector<std::string> rows = split(curveValueTable(c.settings, c.style, kCaptions), '\n');
        // The count must hold before rows are indexed below, so a mismatch ends the test here.
        ASSERT_EQ(rows.size(), 1u + kCurvePointCount);
        EXPECT_EQ(rows[0], c.header);
        // A value as written, back to the level it stands for.
        auto level = [&](const std::string &text) {
            // Percentages are divided in double and rounded to float once, so the bit comparison
            // below isn't upset by a second rounding. In the logarithmic style the number stays in
            // decibels.
            if (c.style == LinearStyle)
                return static_cast<float>(std::strtod(text.c_str(), nullptr) / 100.0);
            return text == "-inf" ? 0.0f : std::strtof(text.c_str(), nullptr);
        };
        // Zero passes through unchanged to match the 0 that "-inf" is read back as; other
        // logarithmic values are compared in decibels.
        auto expected = [&](float value) { return c.style == LinearStyle || value == 0.0f ? value : dB(value); };
        for (int i = 0; i < kCurvePointCount; ++i) {
            const std::vector<std::string> cells = split(rows[1 + i], ',');
            // Nine cells: the input, four curves and four settings.
            ASSERT_EQ(cells.size(), 9u) << rows[1 + i];
            const float input = curveInput(i, c.style);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(level(cells[0])), std::bit_cast<std::uint32_t>(expected(input)))
                << rows[1 + i];
            // Equal as numbers: a limit of 0 gives -0, written as 0.
            for (std::size_t j = 0; j < std::size(kLegendCurves); ++j) {
                const float output = kLegendCurves[j](c.settings, input);
                EXPECT_EQ(level(cells[1 + j]), expected(output)) << rows[1 + i] << " column " << 1 + j;
                // The comparison of numbers can't tell "-0" from "0", so the text of a silent
                // output is checked itself. The condition also holds for -0.
                if (output == 0.0f) {
                    EXPECT_EQ(cells[1 + j], c.style == LinearStyle ? "0" : "-inf");
                }
            }
            EXPECT_EQ(cells[5] + ',' + cells[6] + ',' + cells[7] + ',' + cells[8], c.settingColumns);
        }
    }
}

// The same rule for every character type the toolkits write captions in.
TEST(AccessKey, MarksAreDroppedAndDoubledOnesKept)
{
    // In "&&&Values" the first two marks make one literal "&" and the third, before the V, is
    // dropped. A lone mark at the end is dropped as well.
    const struct {
        std::u16string_view caption;
        std::u16string_view text;
    } cases[] = {
        {u"&Boost factor", u"Boost factor"}, {u"Apply &AutoLimit with boost", u"Apply AutoLimit with boost"},
        {u"l&inear", u"linear"},             {u"Save && copy", u"Save & copy"},
        {u"&&&Values", u"&Values"},          {u"end&", u"end"},
        {u"", u""},                          {u"no key", u"no key"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(withoutAccessKey(c.caption), c.text);
        // Copying unit by unit is enough to widen these captions, as they are all ASCII.
        const std::wstring caption(c.caption.begin(), c.caption.end());
        const std::wstring text(c.text.begin(), c.text.end());
        EXPECT_EQ(withoutAccessKey(std::wstring_view(caption)), text);
    }
}

TEST(ExportFormat, ByTheNamesEnding)
{
    EXPECT_EQ(exportFormatOf("plot.png"), ExportFormat::Png);
    EXPECT_EQ(exportFormatOf("dir.v2/Plot.SVG"), ExportFormat::Svg);
    EXPECT_EQ(exportFormatOf("values.csv"), ExportFormat::Csv);
    // Only the last ending counts, so "plot.png.txt" is refused. So are an ending without its dot
    // and ".png", which has no name before it.
    for (const char *name : {"plot.jpg", "png", ".png", "plot.png.txt", "plotpng", ""})
        EXPECT_FALSE(exportFormatOf(name)) << name;
}
