// Values of the four limiter curves and their shaping functions.
#include "curve_cases.h"
#include "curves.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// Checks the limiter curves and the shaping functions under them against known values, then checks
// rules that hold for all four curves: full scale gives the limit when normalised, output is odd
// in the input, and zero input or a zero limit gives zero. Each curve test builds a CurveSettings
// of boost, limit and auto-limit state and passes it with an input to the free functions; kCurves
// and kStates feed some of the loops. The last test compares the many-valued forms with the
// single-value functions bit by bit.
TEST(ShapingFunctions, RatioClipValues)
{
    EXPECT_EQ(RatioClip(1.0f), 0.5f);
    // The shape is x / (1 + |x|), so 3 gives 3 / 4 = 0.75, and the sign of the input carries over.
    EXPECT_EQ(RatioClip(3.0f), 0.75f);
    EXPECT_EQ(RatioClip(-3.0f), -0.75f);
    EXPECT_EQ(RatioClip(0.0f), 0.0f);
    EXPECT_EQ(RatioClip(-1e30f), -1.0f); // below 1 only before rounding
}

TEST(ShapingFunctions, TriSinValues)
{
    EXPECT_EQ(TriSin(1.0f), 0.980794966f);
    EXPECT_EQ(TriSin(-1.0f), -TriSin(1.0f));
    EXPECT_EQ(TriSin(0.0f), 0.0f);
}

// Unnormalised, a curve is the limit times its shaped value: 0.96 * tanh(3) = 0.955253 and 0.96 *
// 3 / 4 = 0.72. The arctangent is 2 / Pi * atan(Pi / 2 * 3) = 0.866880, times 0.96 = 0.832205.
// Grayed normalises the arctangent curve alone, so only that column rises to L.
TEST(Curves, StartSettingsAtFullScale)
{
    const float L = 0.96f;
    struct Case {
        AutoLimitState state;
        float tanh, atan, ratio, trisin;
    } cases[] = {
        {cbChecked, L, L, L, L},
        {cbUnchecked, 0.955253f, 0.832205f, 0.72f, 0.941563f},
        {cbGrayed, 0.955253f, L, 0.72f, 0.941563f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        const CurveSettings s{3.0f, L, c.state};
        EXPECT_NEAR(TanhCurve(s, 1.0f), c.tanh, 1e-6);
        EXPECT_NEAR(ArcTanCurve(s, 1.0f), c.atan, 1e-6);
        EXPECT_NEAR(RatioCurve(s, 1.0f), c.ratio, 1e-6);
        EXPECT_NEAR(TriSinCurve(s, 1.0f), c.trisin, 1e-6);
    }
}

// Normalising makes full scale give the limit factor to the last bit.
TEST(Curves, NormalisedGivesLimitExactly)
{
    for (float boost : {1.0f, 3.0f, 7.3f, 20.0f}) {
        for (float limit : {0.01f, 0.96f, 1.5f}) {
            const CurveSettings s{boost, limit, cbChecked};
            SCOPED_TRACE(std::to_string(boost) + " " + std::to_string(limit));
            EXPECT_EQ(TanhCurve(s, 1.0f), limit);
            EXPECT_EQ(ArcTanCurve(s, 1.0f), limit);
            EXPECT_EQ(RatioCurve(s, 1.0f), limit);
            EXPECT_EQ(TriSinCurve(s, 1.0f), limit);
        }
    }
}

TEST(Curves, StartSettingsAtHalfScale)
{
    const CurveSettings s{3.0f, 0.96f, cbChecked};
    EXPECT_NEAR(TanhCurve(s, 0.5f), 0.873261f, 1e-6);
    EXPECT_NEAR(ArcTanCurve(s, 0.5f), 0.755362f, 1e-6);
    EXPECT_NEAR(RatioCurve(s, 0.5f), 0.768f, 1e-6);
    EXPECT_NEAR(TriSinCurve(s, 0.5f), 0.871562f, 1e-6);
}

TEST(Curves, HighestFactorsGoBeyondFullScale)
{
    const CurveSettings s{20.0f, 1.5f, cbUnchecked};
    // tanh(20) rounds to 1 in float, so this is exactly the limit, while the ratio curve still
    // stays at 1.5 * 20 / 21 = 1.428571.
    EXPECT_EQ(TanhCurve(s, 1.0f), 1.5f);
    EXPECT_NEAR(ArcTanCurve(s, 1.0f), 1.469614f, 1e-6);
    EXPECT_NEAR(RatioCurve(s, 1.0f), 1.428571f, 1e-6);
    EXPECT_NEAR(TriSinCurve(s, 1.0f), 1.471192f, 1e-6);
}

// RatioClip takes a float, so B * x is rounded before it is shaped. With
// B = 1.1 and x = 0.1 the unrounded product would give 0.0990990996.
TEST(Curves, RatioCurveRoundsBoostedInput)
{
    const CurveSettings s{1.1f, 1.0f, cbUnchecked};
    EXPECT_EQ(RatioCurve(s, 0.1f), 0.0990991071f);
}

TEST(Curves, ZeroInputAndZeroLimit)
{
    for (const NamedCurve &c : kCurves) {
        for (AutoLimitState state : kStates) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(state));
            EXPECT_EQ(c.curve(CurveSettings{3.0f, 0.96f, state}, 0.0f), 0.0f);
            const CurveSettings silent{3.0f, 0.0f, state};
            // EXPECT_EQ takes -0.0f and 0.0f as equal, so the sign of the zero is left open.
            for (float x : {-1.0f, 0.01f, 0.5f, 1.0f})
                EXPECT_EQ(c.curve(silent, x), 0.0f);
        }
    }
}

TEST(Curves, AreOdd)
{
    for (const NamedCurve &c : kCurves) {
        for (AutoLimitState state : kStates) {
            for (float boost : {1.0f, 3.0f, 20.0f}) {
                const CurveSettings s{boost, 0.96f, state};
                for (float x : {0.01f, 0.1f, 0.37f, 0.5f, 1.0f}) {
                    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(state));
                    EXPECT_EQ(c.curve(s, -x), -c.curve(s, x));
                }
            }
        }
    }
}

TEST(Curves, TriSinIgnoresBoost)
{
    for (AutoLimitState state : kStates) {
        for (float x : {0.01f, 0.25f, 0.5f, 1.0f}) {
            const float reference = TriSinCurve(CurveSettings{1.0f, 0.96f, state}, x);
            for (float boost : {1.1f, 3.0f, 20.0f})
                EXPECT_EQ(TriSinCurve(CurveSettings{boost, 0.96f, state}, x), reference);
        }
    }
}

// The many-valued forms the plot uses give each input's single value to the
// last bit, whatever comes before it in the same call.
TEST(Curves, ManyValuesAreTheSingleValues)
{
    const struct {
        const char *name;
        float (*single)(const CurveSettings &, float);
        CurveValues many;
    } forms[] = {
        {"TanhCurve", TanhCurve, tanhCurveValues},
        {"ArcTanCurve", ArcTanCurve, arcTanCurveValues},
        {"RatioCurve", RatioCurve, ratioCurveValues},
    };
    std::vector<float> inputs;
    for (int i = -300; i <= 300; ++i)
        inputs.push_back(i / 200.0f);
    for (float x : {1e-30f, 3e-8f, 0.0999999f, 0.7071068f, 1.0000001f, 1e6f, -0.0f})
        inputs.push_back(x);
    // The outputs get their full length before the call, one slot for each input.
    std::vector<float> outputs(inputs.size());
    for (const auto &form : forms)
        for (AutoLimitState state : kStates)
            for (float boost : {1.0f, 1.1f, 2.5f, 3.0f, 7.0f, 12.3f, 19.9f, 20.0f})
                for (float limit : {0.0f, 0.01f, 0.4f, 0.79f, 0.96f, 1.0f, 1.2f, 1.5f}) {
                    const CurveSettings s{boost, limit, state};
                    form.many(s, inputs, outputs);
                    // Comparing bits tells -0.0f from 0.0f, which == would not. ASSERT stops at
                    // the first difference, out of 576 settings times 608 inputs.
                    for (size_t i = 0; i < inputs.size(); ++i)
                        ASSERT_EQ(std::bit_cast<std::uint32_t>(outputs[i]),
                                  std::bit_cast<std::uint32_t>(form.single(s, inputs[i])))
                            << form.name << " " << boost << " " << limit << " " << state
                            << " at " << inputs[i];
                }
}
