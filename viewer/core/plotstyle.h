// plotstyle.h - how the plot looks: the colours and widths of its lines, its
// grid, where its axis edges run, the order of the coloured curves and the
// colours of the labels around them. Both front ends draw from here, so that
// their pictures agree.
#pragma once

#include "curves.h"
#include "geometry.h"

// A colour by its channels, 0 to 255 each.
struct PlotColour {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

// The dotted grey grid: kGridLineCount lines each way, kGridStep pixels
// apart, from 0 to 400.
inline constexpr int kGridStep = 40;
inline constexpr int kGridLineCount = 11;
inline constexpr PlotColour kGridColour{128, 128, 128};

// The identity line, the gain line, the axis edges and the TriSin curve,
// over the grid; their pixels take the pen's colour.
inline constexpr PlotColour kSilverLineColour{192, 192, 192};
inline constexpr int kSilverLineWidth = 1;

// The coloured curves in the order they are drawn, each combined with
// everything under it by a bitwise OR.
struct ColouredCurve {
    CurveValues values;
    PlotColour colour;
};
inline constexpr ColouredCurve kColouredCurves[] = {
    {tanhCurveValues, {255, 0, 0}},
    {arcTanCurveValues, {0, 255, 0}},
    {ratioCurveValues, {0, 0, 255}},
};
inline constexpr int kColouredCurveWidth = 2;

// The panel's labels: the axes' in silver, and the legend's captions, in
// kLegendCurves' order, each in a shade of its curve's colour.
inline constexpr PlotColour kAxisLabelColour = kSilverLineColour;
inline constexpr PlotColour kLegendColours[] = {
    kSilverLineColour, {255, 0, 0}, {0, 192, 0}, {64, 64, 255}};

// The axis edges run from (0, 0) through this corner to (400, 400): the
// bottom left on linear axes, where silence is, the top right on
// logarithmic ones, where full scale is.
constexpr PlotPoint axisCorner(DisplayStyle style)
{
    return style == LinearStyle ? PlotPoint{0, 400} : PlotPoint{400, 0};
}
