// valuetable.h - the plot's values as a table of comma-separated values.
#pragma once

#include "curves.h"
#include "geometry.h"

#include <span>
#include <string>
#include <string_view>

// A header row, then one row for each of the plot's kCurvePointCount points:
// the input curveInput(i, style) and the outputs of kLegendCurves (captions
// in the same order) in the unit of the axes, percent of full scale on
// linear ones and dB on logarithmic ones, where silence is -inf; then the
// settings, the same in every row so that each row stands on its own:
//
//   Input (%),TriSin (%),Ostrel (%),Vaskor (%),Mirell (%),Boost,Limit,Auto-limit,Style
//   50,87.2270465,87.2930169,75.5074382,76.8,3.0,0.96,on,linear
//
// Every value has the digits that give its float back.
std::string curveValueTable(const CurveSettings &settings, DisplayStyle style,
                            std::span<const std::string_view> captions);
