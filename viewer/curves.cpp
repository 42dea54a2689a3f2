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

float TanhCurve(const CurveSettings &s, float x)
{
    const long double b = s.BoostFactor;
    long double y = std::tanh(b * x) * s.LimitFactor;
    if (tanhNormalised(s.AutoLimit))
        y /= std::tanh(b);
    return static_cast<float>(y);
}

float ArcTanCurve(const CurveSettings &s, float x)
{
    const long double b = s.BoostFactor;
    long double y;
    if (arcTanNormalised(s.AutoLimit)) {
        y = std::atan(b * x) * s.LimitFactor;
        y /= std::atan(b);
    } else {
        // Scaled so that the slope at 0 is B * L and the limit is L.
        y = std::atan(b * x * kPi / 2.0L) * s.LimitFactor * 2.0L / kPi;
    }
    return static_cast<float>(y);
}

float RatioCurve(const CurveSettings &s, float x)
{
    const long double b = s.BoostFactor;
    const float boosted = static_cast<float>(b * x);
    long double y = static_cast<long double>(RatioClip(boosted)) * s.LimitFactor;
    if (ratioNormalised(s.AutoLimit))
        y /= RatioClip(s.BoostFactor);
    return static_cast<float>(y);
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
