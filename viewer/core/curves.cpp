// The four limiter curves. Each converts its float arguments to long double,
// works in extended precision and rounds once to float; RatioCurve also
// rounds B * x because RatioClip takes a float.
#include "curves.h"

#include <cmath>
#include <numbers>

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kTriSinGain = 1.4L;

// The normalised forms divide by the shaped normalising input.
bool tanhNormalised(AutoLimitState state) { return state == cbChecked; }
bool arcTanNormalised(AutoLimitState state) { return state != cbUnchecked; }
bool ratioNormalised(AutoLimitState state) { return state == cbChecked; }
bool triSinNormalised(AutoLimitState state) { return state == cbChecked; }

} // namespace

float RatioClip(float v)
{
    const long double lv = v;
    return static_cast<float>(lv / (std::fabs(lv) + 1.0L));
}

float TriSin(float v)
{
    long double s = v;
    for (int i = 0; i < 3; ++i)
        s = std::sin(kTriSinGain * s);
    return static_cast<float>(s);
}

// Each single value is the many-valued form at one input, so the two agree.
float TanhCurve(const CurveSettings &s, float x)
{
    float y;
    tanhCurveValues(s, {&x, 1}, {&y, 1});
    return y;
}

float ArcTanCurve(const CurveSettings &s, float x)
{
    float y;
    arcTanCurveValues(s, {&x, 1}, {&y, 1});
    return y;
}

float RatioCurve(const CurveSettings &s, float x)
{
    float y;
    ratioCurveValues(s, {&x, 1}, {&y, 1});
    return y;
}

void tanhCurveValues(const CurveSettings &s, std::span<const float> inputs, std::span<float> outputs)
{
    const long double b = s.BoostFactor;
    const bool normalised = tanhNormalised(s.AutoLimit);
    const long double normaliser = normalised ? std::tanh(b) : 1.0L;
    for (size_t i = 0; i < inputs.size(); ++i) {
        long double y = std::tanh(b * inputs[i]) * s.LimitFactor;
        if (normalised)
            y /= normaliser;
        outputs[i] = static_cast<float>(y);
    }
}

void arcTanCurveValues(const CurveSettings &s, std::span<const float> inputs, std::span<float> outputs)
{
    const long double b = s.BoostFactor;
    if (arcTanNormalised(s.AutoLimit)) {
        const long double normaliser = std::atan(b);
        for (size_t i = 0; i < inputs.size(); ++i)
            outputs[i] = static_cast<float>(std::atan(b * inputs[i]) * s.LimitFactor / normaliser);
        return;
    }
    // Scaled so that the slope at 0 is B * L and the limit is L.
    for (size_t i = 0; i < inputs.size(); ++i)
        outputs[i] = static_cast<float>(std::atan(b * inputs[i] * kPi / 2.0L) * s.LimitFactor * 2.0L / kPi);
}

void ratioCurveValues(const CurveSettings &s, std::span<const float> inputs, std::span<float> outputs)
{
    const long double b = s.BoostFactor;
    const bool normalised = ratioNormalised(s.AutoLimit);
    const long double normaliser = normalised ? RatioClip(s.BoostFactor) : 1.0L;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const float boosted = static_cast<float>(b * inputs[i]);
        long double y = static_cast<long double>(RatioClip(boosted)) * s.LimitFactor;
        if (normalised)
            y /= normaliser;
        outputs[i] = static_cast<float>(y);
    }
}

float TriSinCurve(const CurveSettings &s, float x)
{
    return triSinScaled(s, TriSin(x));
}

float triSinScaled(const CurveSettings &s, float shaped)
{
    // TriSin(1), the normaliser; a constant, so worked out once.
    static const float fullScale = TriSin(1.0f);
    long double y = static_cast<long double>(shaped) * s.LimitFactor;
    if (triSinNormalised(s.AutoLimit))
        y /= fullScale;
    return static_cast<float>(y);
}
