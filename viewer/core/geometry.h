// geometry.h - where the plot puts its curves and lines, as pixel points.
//
// Pure functions of the settings and the display style; the painting code
// draws what they give. Pixel coordinates run from 0 to 400, Y downwards.
#pragma once

#include "curves.h"

#include <array>
#include <ostream>

enum DisplayStyle { LinearStyle = 0, LogarithmicStyle = 1 };

// The style the window starts in, as CurveSettings' defaults are its start
// settings.
constexpr DisplayStyle kStartStyle = LinearStyle;

// Points of one curve: 1 % of full scale (linear) or 0.4 dB (logarithmic)
// apart, 4 pixels apart horizontally.
constexpr int kCurvePointCount = 101;

// A pixel of the plot, or a point beyond its edges, where lines are clipped.
struct PlotPoint {
    int x;
    int y;
    friend bool operator==(PlotPoint, PlotPoint) = default;
};

inline std::ostream &operator<<(std::ostream &out, PlotPoint p)
{
    return out << '(' << p.x << ", " << p.y << ')';
}

using CurvePoints = std::array<PlotPoint, kCurvePointCount>;

using CurveFunction = float (*)(const CurveSettings &, float);

// The straight line output = B * L * input.
struct GainLine {
    PlotPoint from;
    PlotPoint to;
};

// Round to nearest, ties to even (the default rounding mode, which nothing
// here changes).
int roundPixel(long double v);

// Input level of point i (0 to 100): i / 100, or the level of -0.4 i dB.
float curveInput(int i, DisplayStyle style);
// X of point i.
int curveX(int i, DisplayStyle style);
// Y of an output level.
int curveY(float level, DisplayStyle style);
// The input level at plot column x (0 to 400, clamped), the inverse of the
// plot's mapping from level to X; the readouts under the pointer use it.
float inputAtColumn(double x, DisplayStyle style);

void fillCurvePoints(CurvePoints &points, CurveFunction curve,
                     const CurveSettings &settings, DisplayStyle style);
// The same points from the curve's many-valued form, as the plot draws them.
void fillCurvePoints(CurvePoints &points, CurveValues curve,
                     const CurveSettings &settings, DisplayStyle style);
// fillCurvePoints() for TriSinCurve, its sines read from a table: they
// depend on the inputs, and so on the style, alone.
void fillTriSinPoints(CurvePoints &points, const CurveSettings &settings, DisplayStyle style);

GainLine gainLinePoints(const CurveSettings &settings, DisplayStyle style);
