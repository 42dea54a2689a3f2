/*
 * Writes the plot's points as comma-separated text, one row a point. The inputs come from
 * curveInput, as for the drawn curves, and each level passes through tableValue, which picks
 * percent or decibels by the style. The settings' columns do not change within a table, so their
 * text is built once and closes each row.
 */
#include "valuetable.h"

#include "description.h"
#include "factors.h"
#include "level.h"
#include "settingtexts.h"

#include <cstdio>

namespace {

// A level in the unit of the axes: 100 * level is exact in double, and
// nine digits of it give the level back.
std::string tableValue(float level, DisplayStyle style)
{
    // Tested before dB() is called, which gives a finite floor for silence; -0 compares equal to 0
    // and is caught as well.
    if (style == LogarithmicStyle && level == 0.0f)
        return "-inf";
    double value = style == LinearStyle ? 100.0 * level : static_cast<double>(dB(level));
    // -0 compares equal to 0, so the assignment changes nothing but the sign.
    if (value == 0.0)
        value = 0.0;   // a limit of 0 gives -0: written as 0
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

std::string curveValueTable(const CurveSettings &settings, DisplayStyle style,
                            std::span<const std::string_view> captions)
{
    const std::string unit = style == LinearStyle ? " (%)" : " (dB)";
    std::string table = "Input" + unit;
    for (std::size_t j = 0; j < std::size(kLegendCurves) && j < captions.size(); ++j)
        table += ',' + std::string(captions[j]) + unit;
    table += ",Boost,Limit,Auto-limit,Style\n";

    const std::string settingColumns = ',' + factorText(kBoostFactor, settings.BoostFactor) + ','
        + factorText(kLimitFactor, settings.LimitFactor) + ',' + std::string(autoLimitName(settings.AutoLimit))
        + ',' + std::string(styleName(style)) + '\n';
    for (int i = 0; i < kCurvePointCount; ++i) {
        const float input = curveInput(i, style);
        table += tableValue(input, style);
        // The bounds match those of the header's loop, which keeps each value under its caption.
        for (std::size_t j = 0; j < std::size(kLegendCurves) && j < captions.size(); ++j)
            table += ',' + tableValue(kLegendCurves[j](settings, input), style);
        table += settingColumns;
    }
    return table;
}
