/*
 * Computes the plot's curves and gain line as Qt points, one curve point at a time. For each index
 * curveInput supplies the level, the curve function gives the output, and curvePoint turns index
 * and output into X and Y. Input levels and their sines sit in tables filled on first use, so a
 * redraw repeats only the work that depends on the settings.
 */
#include "geometry.h"

#include "level.h"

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

const PointTable &triSins(DisplayStyle style)
{
    // Filling these calls curveInput, which builds its own tables first; curveInput must therefore
    // never call triSins, or the initialisation would re-enter itself.
    static const PointTable linear = makeTriSins(LinearStyle);
    static const PointTable logarithmic = makeTriSins(LogarithmicStyle);
    return style == LinearStyle ? linear : logarithmic;
}

QPoint curvePoint(int i, float output, DisplayStyle style)
{
    return QPoint(curveX(i, style), curveY(output, style));
}

} // namespace

int roundPixel(long double v)
{
    // Under the default mode 2.5 becomes 2 and 3.5 becomes 4; std::lround would give 3 for the
    // first and move such points by a pixel.
    return static_cast<int>(std::lrint(v));
}

// The index is not checked: i must be from 0 to 100.
float curveInput(int i, DisplayStyle style)
{
    static const PointTable linear = makeInputs(LinearStyle);
    static const PointTable logarithmic = makeInputs(LogarithmicStyle);
    return style == LinearStyle ? linear[i] : logarithmic[i];
}

int curveX(int i, DisplayStyle style)
{
    return style == LinearStyle ? 4 * i : 400 - 4 * i;
}

int curveY(float level, DisplayStyle style)
{
    if (style == LinearStyle)
        return 400 - roundPixel(400.0L * level);
    // Ten pixels per dB matches the 4 pixels per 0.4 dB of curveX, so output equal to input runs
    // at 45 degrees.
    return -roundPixel(10.0L * dB(level));
}

void fillCurvePoints(CurvePoints &points, CurveFunction curve,
                     const CurveSettings &settings, DisplayStyle style)
{
    for (int i = 0; i < kCurvePointCount; ++i)
        points[i] = curvePoint(i, curve(settings, curveInput(i, style)), style);
}

void fillTriSinPoints(CurvePoints &points, const CurveSettings &settings, DisplayStyle style)
{
    // TriSinCurve is triSinScaled applied to TriSin of the input, so starting from stored sines
    // gives the same outputs.
    const PointTable &sines = triSins(style);
    for (int i = 0; i < kCurvePointCount; ++i)
        points[i] = curvePoint(i, triSinScaled(settings, sines[i]), style);
}

GainLine gainLinePoints(const CurveSettings &settings, DisplayStyle style)
{
    if (style == LinearStyle) {
        // The leading 400.0L keeps both products in long double. Factors 3 and 0.96 give 1152, so
        // the line ends at Y -752, far above the plot.
        const long double gain = 400.0L * settings.BoostFactor * settings.LimitFactor;
        return {QPoint(0, 400), QPoint(400, 400 - roundPixel(gain))};
    }
    // A 45-degree line, g dB above the identity line.
    const long double product = static_cast<long double>(settings.BoostFactor) * settings.LimitFactor;
    const float g = dB(static_cast<float>(product));
    const int shift = roundPixel(10.0L * g);
    return {QPoint(400, -shift), QPoint(0, 400 - shift)};
}
