/*
 * Puts curve levels into words in the unit of the axes. The full-scale description and the column
 * readout both take their outputs from curveOutputStrings, which runs each curve at one input and
 * formats the result through levelString, so a level reads the same in both.
 */
#include "description.h"

#include "level.h"

#include <cstdio>

std::string levelString(float level, DisplayStyle style)
{
    char text[64];
    if (style == LinearStyle)
        std::snprintf(text, sizeof text, "%.1f%%", 100.0 * level);
    else if (level == 0.0f)
        return "-inf dB";   // dB() gives its floor, -256, for silence
    else
        std::snprintf(text, sizeof text, "%.1f dB", static_cast<double>(dB(level)));
    return text;
}

std::vector<std::string> curveOutputStrings(const CurveSettings &settings, DisplayStyle style,
                                            float input, std::span<const std::string_view> captions)
{
    std::vector<std::string> outputs;
    // The shorter list sets the count: with two captions only TriSinCurve and TanhCurve are
    // listed, and no index runs past either end.
    for (std::size_t i = 0; i < std::size(kLegendCurves) && i < captions.size(); ++i)
        outputs.push_back(std::string(captions[i]) + ' ' + levelString(kLegendCurves[i](settings, input), style));
    return outputs;
}

std::string plotDescriptionString(const CurveSettings &settings, DisplayStyle style,
                                  std::span<const std::string_view> captions)
{
    std::string description = "Output at full-scale input: ";
    const std::vector<std::string> outputs = curveOutputStrings(settings, style, 1.0f, captions);
    for (std::size_t i = 0; i < outputs.size(); ++i)
        description += (i ? ", " : "") + outputs[i];
    return description;
}

std::string columnReadoutString(const CurveSettings &settings, DisplayStyle style, double x,
                                std::span<const std::string_view> captions)
{
    // On linear axes column 200 gives 0.5, read as "Input 50.0%"; a column outside 0 to 400 reads
    // as the nearest edge.
    const float input = inputAtColumn(x, style);
    std::string readout = "Input " + levelString(input, style);
    for (const std::string &output : curveOutputStrings(settings, style, input, captions))
        readout += '\n' + output;
    return readout;
}
