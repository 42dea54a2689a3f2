#include "geometry.h"

#include "level.h"

#include <array>
#include <cmath>

namespace {

using PointTable = std::array<float, kCurvePointCount>;

// The inputs do not depend on the factors, and dB1 is costly: every redraw
// reads them from these tables.
PointTable MakeInputs(DisplayStyle style)
{
    PointTable inputs;
    for (int i = 0; i < kCurvePointCount; ++i) {
        if (style == dsLinear)
            inputs[i] = static_cast<float>(i / 100.0L);
        else
            inputs[i] = dB1(static_cast<float>(i * -0.4L));
    }
    return inputs;
}

// TriSin at each input: three extended-precision sines a point.
PointTable MakeTriSins(DisplayStyle style)
{
    PointTable sines;
    for (int i = 0; i < kCurvePointCount; ++i)
        sines[i] = TriSin(CurveInput(i, style));
    return sines;
}

const PointTable &TriSins(DisplayStyle style)
{
    static const PointTable linear = MakeTriSins(dsLinear);
    static const PointTable logarithmic = MakeTriSins(dsLogarithmic);
    return style == dsLinear ? linear : logarithmic;
}

QPoint CurvePoint(int i, float output, DisplayStyle style)
{
    return QPoint(CurveX(i, style), CurveY(output, style));
}

} // namespace

int RoundPixel(long double v)
{
    return static_cast<int>(std::lrint(v));
}

float CurveInput(int i, DisplayStyle style)
{
    static const PointTable linear = MakeInputs(dsLinear);
    static const PointTable logarithmic = MakeInputs(dsLogarithmic);
    return style == dsLinear ? linear[i] : logarithmic[i];
}

int CurveX(int i, DisplayStyle style)
{
    return style == dsLinear ? 4 * i : 400 - 4 * i;
}

int CurveY(float level, DisplayStyle style)
{
    if (style == dsLinear)
        return 400 - RoundPixel(400.0L * level);
    return -RoundPixel(10.0L * dB(level));
}

void FillCurvePoints(CurvePoints &points, CurveFunction curve,
                     const CurveSettings &settings, DisplayStyle style)
{
    for (int i = 0; i < kCurvePointCount; ++i)
        points[i] = CurvePoint(i, curve(settings, CurveInput(i, style)), style);
}

void FillTriSinPoints(CurvePoints &points, const CurveSettings &settings, DisplayStyle style)
{
    const PointTable &sines = TriSins(style);
    for (int i = 0; i < kCurvePointCount; ++i)
        points[i] = CurvePoint(i, TriSinScaled(settings, sines[i]), style);
}

GainLine GainLinePoints(const CurveSettings &settings, DisplayStyle style)
{
    if (style == dsLinear) {
        const long double gain = 400.0L * settings.BoostFactor * settings.LimitFactor;
        return {QPoint(0, 400), QPoint(400, 400 - RoundPixel(gain))};
    }
    // A 45-degree line, g dB above the identity line.
    const long double product = static_cast<long double>(settings.BoostFactor) * settings.LimitFactor;
    const float g = dB(static_cast<float>(product));
    const int shift = RoundPixel(10.0L * g);
    return {QPoint(400, -shift), QPoint(0, 400 - shift)};
}
