/*
 * Maps levels to plot pixels, and columns back to levels. To fill a curve, the outputs are worked
 * out for the tabled points of the style, and fillPoints pairs each output's Y with its point's X.
 * The inputs and the unscaled TriSin values are kept because they depend on the style alone; limit
 * and normaliser are applied at each fill, so a change of settings needs no table rebuilt.
 */
#include "geometry.h"

#include "level.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using PointTable = std::array<float, kCurvePointCount>;

// The inputs do not depend on the factors, and dB1 is costly: every redraw
// reads them from these tables.
PointTable makeInputs(DisplayStyle style)
{
    PointTable inputs;
    for (int i = 0; i < kCurvePointCount; ++i) {
        if (style == LinearStyle)
            inputs[i] = static_cast<float>(i / 100.0L);
        else
            inputs[i] = dB1(static_cast<float>(i * -0.4L));
    }
    return inputs;
}

// TriSin at each input: three extended-precision sines a point.
PointTable makeTriSins(DisplayStyle style)
{
    PointTable sines;
    for (int i = 0; i < kCurvePointCount; ++i)
        sines[i] = TriSin(curveInput(i, style));
    return sines;
}

// Both tables are built on the first call, whichever style is asked for, and stay unchanged after
// it.
const PointTable &inputTable(DisplayStyle style)
{
    static const PointTable linear = makeInputs(LinearStyle);
    static const PointTable logarithmic = makeInputs(LogarithmicStyle);
    return style == LinearStyle ? linear : logarithmic;
}

// makeTriSins reads curveInput, so the first call here also builds the input tables if they are
// not there yet.
const PointTable &triSins(DisplayStyle style)
{
    static const PointTable linear = makeTriSins(LinearStyle);
    static const PointTable logarithmic = makeTriSins(LogarithmicStyle);
    return style == LinearStyle ? linear : logarithmic;
}

void fillPoints(CurvePoints &points, const PointTable &outputs, DisplayStyle style)
{
    for (int i = 0; i < kCurvePointCount; ++i)
        points[i] = {curveX(i, style), curveY(outputs[i], style)};
}

} // namespace

int roundPixel(long double v)
{
#if defined(__x86_64__) || defined(__i386__)
    // What lrint does, without calling it: every point is rounded, and the
    // call costs more than the rounding. fistp rounds in the current mode.
    long long rounded;
    // fistp takes the value off the x87 stack, which the "st" clobber tells the compiler.
    asm("fistpll %0" : "=m"(rounded) : "t"(v) : "st");
    return static_cast<int>(rounded);
#else
    return static_cast<int>(std::lrint(v));
#endif
}

float curveInput(int i, DisplayStyle style)
{
    return inputTable(style)[i];
}

int curveX(int i, DisplayStyle style)
{
    // Point 0 is silence at the left edge on linear axes, but 0 dB at the right edge on
    // logarithmic ones, where point 100 is -40 dB at X 0.
    return style == LinearStyle ? 4 * i : 400 - 4 * i;
}

int curveY(float level, DisplayStyle style)
{
    if (style == LinearStyle)
        return 400 - roundPixel(400.0L * level);
    // Ten pixels a decibel: -40 dB lands on Y 400, and a level above 0 dB gets a negative Y,
    // beyond the top edge.
    return -roundPixel(10.0L * dB(level));
}

float inputAtColumn(double x, DisplayStyle style)
{
    x = std::clamp(x, 0.0, 400.0);
    if (style == LinearStyle)
        return static_cast<float>(x / 400.0);
    return dB1(static_cast<float>((x - 400.0) / 10.0));
}

void fillCurvePoints(CurvePoints &points, CurveFunction curve,
                     const CurveSettings &settings, DisplayStyle style)
{
    const PointTable &inputs = inputTable(style);
    PointTable outputs;
    for (int i = 0; i < kCurvePointCount; ++i)
        outputs[i] = curve(settings, inputs[i]);
    fillPoints(points, outputs, style);
}

void fillCurvePoints(CurvePoints &points, CurveValues curve,
                     const CurveSettings &settings, DisplayStyle style)
{
    PointTable outputs;
    curve(settings, inputTable(style), outputs);
    fillPoints(points, outputs, style);
}

void fillTriSinPoints(CurvePoints &points, const CurveSettings &settings, DisplayStyle style)
{
    const PointTable &sines = triSins(style);
    PointTable outputs;
    for (int i = 0; i < kCurvePointCount; ++i)
        outputs[i] = triSinScaled(settings, sines[i]);
    fillPoints(points, outputs, style);
}

GainLine gainLinePoints(const CurveSettings &settings, DisplayStyle style)
{
    if (style == LinearStyle) {
        const long double gain = 400.0L * settings.BoostFactor * settings.LimitFactor;
        // Boost 3.0 and limit 0.96 give a gain of 1152 pixels, so the line ends at Y -752 and
        // leaves the plot through its top.
        return {{0, 400}, {400, 400 - roundPixel(gain)}};
    }
    // A 45-degree line, g dB above the identity line.
    const long double product = static_cast<long double>(settings.BoostFactor) * settings.LimitFactor;
    const float g = dB(static_cast<float>(product));
    const int shift = roundPixel(10.0L * g);
    // At g = 6 the shift is 60: the line runs from (400, -60) to (0, 340).
    return {{400, -shift}, {0, 400 - shift}};
}
