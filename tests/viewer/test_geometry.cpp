// Pixel points of the curves and of the gain line.
#include "curve_cases.h"
#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks the pixel positions that the curves and the gain line get in the linear and the
// logarithmic style, without drawing anything. Rows count downwards: in the linear style an output
// of 1 lies 400 pixels above the bottom row 400, and in the logarithmic style 10 pixels are 1 dB,
// with 0 dB at the top and right edges. curvePointsOf runs a curve through fillCurvePoints, and
// the tests compare the points with fixed ones or with points reached another way, such as from
// the table of sines.
const DisplayStyle kStyles[] = {LinearStyle, LogarithmicStyle};


CurvePoints curvePointsOf(CurveFunction curve, const CurveSettings &s, DisplayStyle style)
{
    CurvePoints points;
    fillCurvePoints(points, curve, s, style);
    return points;
}

} // namespace

TEST(Geometry, RoundsTiesToEven)
{
    EXPECT_EQ(roundPixel(2.5L), 2);
    EXPECT_EQ(roundPixel(3.5L), 4);
    EXPECT_EQ(roundPixel(-2.5L), -2);
    EXPECT_EQ(roundPixel(-752.4999L), -752);
}

// roundPixel is lrint without the call: the same for every value it meets.
TEST(Geometry, RoundsAsLrint)
{
    std::vector<long double> values = {0.0L, -0.0L, 0.5L, 1.5L, -1.5L, 0.49999999999999999L,
                                       400.5L, -2560.5L, 11600.0L, -11600.5L, 1e9L, -1e9L};
    // Multiples of 3 stay exact eighths, so i = 12 gives the tie 1.5. The others move 0.001 or
    // 0.002 away from zero, so i = 4 gives 0.501, just past a tie.
    for (int i = -30000; i <= 30000; ++i)
        values.push_back(i / 8.0L + 1e-3L * (i % 3));
    for (long double v : values)
        EXPECT_EQ(roundPixel(v), static_cast<int>(std::lrint(v))) << static_cast<double>(v);
}

TEST(Geometry, StartSettings)
{
    const CurveSettings s{3.0f, 0.96f, cbChecked};
    for (const NamedCurve &c : kCurves) {
        SCOPED_TRACE(c.name);
        // Normalised, all four curves end at the limit: 400 - 400 * 0.96 = 16. In dB the limit is
        // -0.355, 3.55 pixels below the top, which rounds to 4.
        const CurvePoints linear = curvePointsOf(c.curve, s, LinearStyle);
        EXPECT_EQ(linear.front(), (PlotPoint{0, 400}));
        EXPECT_EQ(linear.back(), (PlotPoint{400, 16}));
        EXPECT_EQ(curvePointsOf(c.curve, s, LogarithmicStyle).front(), (PlotPoint{400, 4}));
    }

    // The gain line is boost times limit with no limiting: 2.88 at full scale gives 400 - 1152 =
    // -752, and 9.188 dB gives -91.88, rounded to -92. Points outside the picture keep their true
    // position, so the slope stays right.
    const GainLine linear = gainLinePoints(s, LinearStyle);
    EXPECT_EQ(linear.from, (PlotPoint{0, 400}));
    EXPECT_EQ(linear.to, (PlotPoint{400, -752}));
    const GainLine log = gainLinePoints(s, LogarithmicStyle);
    EXPECT_EQ(log.from, (PlotPoint{400, -92}));
    EXPECT_EQ(log.to, (PlotPoint{0, 308}));
}

TEST(Geometry, StartFactorsUnnormalised)
{
    const CurveSettings s{3.0f, 0.96f, cbUnchecked};
    // In the order of kCurves.
    const PlotPoint linearLast[] = {{400, 23}, {400, 18}, {400, 67}, {400, 112}};
    // The ratio curve, last in the list, ends at 0.72, which is -2.853 dB or 28.53 pixels down,
    // rounded to 29.
    const PlotPoint logFirst[] = {{400, 5}, {400, 4}, {400, 16}, {400, 29}};
    // The 4 is the length of kCurves; both arrays must keep its order and length.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(kCurves[k].name);
        EXPECT_EQ(curvePointsOf(kCurves[k].curve, s, LinearStyle).back(), linearLast[k]);
        EXPECT_EQ(curvePointsOf(kCurves[k].curve, s, LogarithmicStyle).front(), logFirst[k]);
    }
}

TEST(Geometry, ZeroLimitLiesOnTheBottomRowOrBelow)
{
    for (AutoLimitState state : kStates) {
        const CurveSettings s{3.0f, 0.0f, state};
        for (const NamedCurve &c : kCurves) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(state));
            for (const PlotPoint &p : curvePointsOf(c.curve, s, LinearStyle))
                EXPECT_EQ(p.y, 400);
            // Zero has no finite level in dB, so the curves rest on row 2560, which stands for
            // -256 dB at 10 pixels per dB.
            for (const PlotPoint &p : curvePointsOf(c.curve, s, LogarithmicStyle))
                EXPECT_EQ(p.y, 2560);
        }
        const GainLine linear = gainLinePoints(s, LinearStyle);
        EXPECT_EQ(linear.from, (PlotPoint{0, 400}));
        EXPECT_EQ(linear.to, (PlotPoint{400, 400}));
        // From that same floor the line still falls by 400 pixels over its 40 dB, to 2560 + 400 =
        // 2960.
        const GainLine log = gainLinePoints(s, LogarithmicStyle);
        EXPECT_EQ(log.from, (PlotPoint{400, 2560}));
        EXPECT_EQ(log.to, (PlotPoint{0, 2960}));
    }
}

TEST(Geometry, HighestGainEndsFarAboveTheTop)
{
    // Boost and limit multiply to 30, so the linear end is 400 - 400 * 30 = -11600.
    const CurveSettings s{20.0f, 1.5f, cbUnchecked};
    EXPECT_EQ(gainLinePoints(s, LinearStyle).to, (PlotPoint{400, -11600}));
    // dB(30) = 29.542425 dB.
    EXPECT_EQ(gainLinePoints(s, LogarithmicStyle).from, (PlotPoint{400, -295}));
    EXPECT_EQ(gainLinePoints(s, LogarithmicStyle).to, (PlotPoint{0, 105}));
}

TEST(Geometry, PointsAreFourPixelsApart)
{
    const CurveSettings s;
    for (DisplayStyle style : kStyles) {
        const CurvePoints points = curvePointsOf(TanhCurve, s, style);
        for (int i = 0; i < kCurvePointCount; ++i)
            EXPECT_EQ(points[i].x, style == LinearStyle ? 4 * i : 400 - 4 * i);
    }
    // Point 50 is half scale, or -20 dB.
    EXPECT_EQ(curveX(50, LinearStyle), 200);
    EXPECT_EQ(curveX(50, LogarithmicStyle), 200);
    EXPECT_EQ(curveInput(50, LinearStyle), 0.5f);
    EXPECT_EQ(std::fabs(curveInput(50, LogarithmicStyle)), 0.1f);
    EXPECT_EQ(std::fabs(curveInput(0, LogarithmicStyle)), 1.0f);
    // Point 100 lies at x = 0, 40 dB below full scale, and 10^(-40 / 20) = 0.01. The sign is
    // dropped because only the size of a logarithmic input matters.
    EXPECT_EQ(std::fabs(curveInput(100, LogarithmicStyle)), 0.01f);
}

// The logarithmic inputs come from dB1, whose sign the plot must not show:
// the curves are odd and dB drops the sign again.
TEST(Geometry, LogarithmicPointsIgnoreTheSignOfTheInput)
{
    for (AutoLimitState state : kStates) {
        for (float boost : {1.0f, 3.0f, 20.0f}) {
            const CurveSettings s{boost, 0.96f, state};
            for (const NamedCurve &c : kCurves) {
                const CurvePoints points = curvePointsOf(c.curve, s, LogarithmicStyle);
                for (int i = 0; i < kCurvePointCount; ++i) {
                    const float x = curveInput(i, LogarithmicStyle);
                    SCOPED_TRACE(std::string(c.name) + " point " + std::to_string(i));
                    EXPECT_EQ(curveY(c.curve(s, -x), LogarithmicStyle), points[i].y);
                    EXPECT_EQ(curveY(c.curve(s, x), LogarithmicStyle), points[i].y);
                }
            }
        }
    }
}

// The TriSin points from the table of sines are those of the curve itself.
TEST(Geometry, TriSinTableGivesTheCurvesPoints)
{
    for (AutoLimitState state : kStates) {
        for (float limit : {0.0f, 0.01f, 0.96f, 1.5f}) {
            // One boost is enough here, since TriSinCurve gives the same value for every boost.
            const CurveSettings s{3.0f, limit, state};
            for (DisplayStyle style : kStyles) {
                SCOPED_TRACE(std::to_string(limit) + " " + std::to_string(state) + " " + std::to_string(style));
                CurvePoints fromTable;
                fillTriSinPoints(fromTable, s, style);
                EXPECT_EQ(fromTable, curvePointsOf(TriSinCurve, s, style));
            }
        }
    }
}

// The readout's column back to a level: each point's column gives its
// input, between them the level moves evenly (in dB on logarithmic axes),
// and columns off the plot stand for its edges.
TEST(Geometry, InputAtColumnInvertsCurveX)
{
    for (DisplayStyle style : kStyles) {
        SCOPED_TRACE(style);
        for (int i = 0; i < kCurvePointCount; ++i)
            EXPECT_EQ(inputAtColumn(curveX(i, style), style), curveInput(i, style)) << "point " << i;
        EXPECT_EQ(inputAtColumn(-5.0, style), inputAtColumn(0.0, style));
        EXPECT_EQ(inputAtColumn(1000.0, style), inputAtColumn(400.0, style));
    }
    EXPECT_EQ(inputAtColumn(102.0, LinearStyle), 0.255f);
    // Between points 99 and 100 (-39.6 and -40 dB); the engine's levels of
    // dB carry a sign the curves ignore.
    const float between = std::fabs(inputAtColumn(2.0, LogarithmicStyle));
    EXPECT_GT(between, std::fabs(curveInput(100, LogarithmicStyle)));
    EXPECT_LT(between, std::fabs(curveInput(99, LogarithmicStyle)));
}
