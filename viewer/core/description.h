// description.h - the plot's values in words, in the units its axes show:
// what screen readers hear of the plot on every platform.
#pragma once

#include "curves.h"
#include "geometry.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The curves in the legend's order, top to bottom: TriSin, Ostrel, Vaskor,
// Mirell; captions are given in the same order.
inline constexpr CurveFunction kLegendCurves[] = {TriSinCurve, TanhCurve, ArcTanCurve, RatioCurve};

// A level as the axes show it: "87.3%" on linear axes, "-1.2 dB" on
// logarithmic ones, where silence is "-inf dB".
std::string levelString(float level, DisplayStyle style);

// "Caption level" for every curve at the input, in the legend's order.
std::vector<std::string> curveOutputStrings(const CurveSettings &settings, DisplayStyle style,
                                            float input, std::span<const std::string_view> captions);

// What the plot says in words: each curve's output at full-scale input.
std::string plotDescriptionString(const CurveSettings &settings, DisplayStyle style,
                                  std::span<const std::string_view> captions);

// The readout at plot column x: "Input level", then each curve's output at
// that input (curveOutputStrings), one a line.
std::string columnReadoutString(const CurveSettings &settings, DisplayStyle style, double x,
                                std::span<const std::string_view> captions);
