// Gainscope's plot as GDI draws it off-screen: the curves' points where the
// geometry puts them, the lines in their colours, and the coloured curves
// ORed over everything under them, in the colours of the core's plot style.
#include "plot.h"
#include "plotstyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace {

// A colour as the bitmap's pixels hold it, 0x00RRGGBB.
constexpr std::uint32_t pixelOf(PlotColour colour)
{
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kSilver = pixelOf(kSilverLineColour), kGray = pixelOf(kGridColour);
constexpr std::uint32_t kRed = pixelOf(kColouredCurves[0].colour), kLime = pixelOf(kColouredCurves[1].colour),
                        kBlue = pixelOf(kColouredCurves[2].colour);

// A plot bitmap selected into a memory DC.
class Picture {
public:
    Picture() : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(newPlotBitmap(&m_bits))
    {
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Picture()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    bool valid() const { return m_dc && m_bits; }
    HDC dc() const { return m_dc; }

    void draw(const CurveSettings &settings, DisplayStyle style)
    {
        drawPlot(m_dc, settings, style);
        GdiFlush();
    }
    std::uint32_t at(PlotPoint p) const { return m_bits[p.y * kPlotSize + p.x] & 0xFFFFFF; }

private:
    HDC m_dc;
    std::uint32_t *m_bits = nullptr;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

bool inside(PlotPoint p)
{
    return p.x >= 0 && p.x < kPlotSize && p.y >= 0 && p.y < kPlotSize;
}

bool hasBits(std::uint32_t pixel, std::uint32_t colour)
{
    return (pixel & colour) == colour;
}

// The coloured curves as the plot style lists them, named for the messages.
struct Curve {
    const char *name;
    CurveValues values;
    std::uint32_t colour;
};

const Curve kColoured[] = {
    {"TanhCurve", kColouredCurves[0].values, kRed},
    {"ArcTanCurve", kColouredCurves[1].values, kLime},
    {"RatioCurve", kColouredCurves[2].values, kBlue},
};

CurvePoints pointsOf(const Curve &curve, const CurveSettings &s, DisplayStyle style)
{
    CurvePoints points;
    fillCurvePoints(points, curve.values, s, style);
    return points;
}

double distance(PlotPoint p, PlotPoint from, PlotPoint to)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 == 0 ? 0 : std::clamp(((p.x - from.x) * dx + (p.y - from.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (from.x + t * dx), p.y - (from.y + t * dy));
}

double distance(PlotPoint p, GainLine line)
{
    return distance(p, line.from, line.to);
}

// Distance from p to the nearest segment of the polyline.
double distance(PlotPoint p, const CurvePoints &polyline)
{
    double nearest = INFINITY;
    for (int i = 0; i + 1 < kCurvePointCount; ++i)
        nearest = std::min(nearest, distance(p, polyline[i], polyline[i + 1]));
    return nearest;
}

// Not on or next to a grid line.
bool offTheGrid(PlotPoint p)
{
    const auto off = [](int v) { return v % kGridStep > 2 && v % kGridStep < kGridStep - 2; };
    return off(p.x) && off(p.y);
}

const CurveSettings kSettings[] = {
    {3.0f, 0.96f, cbChecked}, {3.0f, 0.96f, cbUnchecked}, {3.0f, 0.96f, cbGrayed},
    {1.0f, 1.0f, cbUnchecked}, {1.0f, 0.5f, cbChecked}, {20.0f, 1.5f, cbUnchecked},
    {20.0f, 0.05f, cbGrayed}, {7.5f, 0.0f, cbChecked}, {1.7f, 1.23f, cbGrayed},
};
const DisplayStyle kStyles[] = {LinearStyle, LogarithmicStyle};

// Draws the plot for every setting of the table in both styles and runs
// check on each picture.
template <typename Check>
void forEachPlot(Picture &picture, Check check)
{
    for (const CurveSettings &s : kSettings)
        for (DisplayStyle style : kStyles) {
            SCOPED_TRACE(testing::Message() << "B " << s.BoostFactor << " L " << s.LimitFactor
                                            << " state " << s.AutoLimit << " style " << style);
            picture.draw(s, style);
            check(s, style);
        }
}

class PlotTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(picture.valid()); }
    Picture picture;
};

TEST_F(PlotTest, StartValuesAtTheListedPoints)
{
    const CurveSettings start;
    picture.draw(start, LinearStyle);
    // Every curve and the identity, gain and axis lines start at the origin;
    // the three coloured curves end together.
    EXPECT_EQ(picture.at({0, 400}), kWhite);
    EXPECT_EQ(picture.at({400, 16}), kWhite);
    picture.draw(start, LogarithmicStyle);
    EXPECT_EQ(picture.at({400, 4}), kWhite);

    // Unchecked, the curves end (linear) and start (logarithmic) apart.
    const CurveSettings unchecked{3.0f, 0.96f, cbUnchecked};
    const PlotPoint linearLast[] = {{400, 18}, {400, 67}, {400, 112}};
    const PlotPoint logFirst[] = {{400, 4}, {400, 16}, {400, 29}};
    picture.draw(unchecked, LinearStyle);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(hasBits(picture.at(linearLast[c]), kColoured[c].colour)) << kColoured[c].name;
    picture.draw(unchecked, LogarithmicStyle);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(hasBits(picture.at(logFirst[c]), kColoured[c].colour)) << kColoured[c].name;
}

// Each point of each curve that falls inside the bitmap shows the curve's
// colour: the coloured ones all their channels, the silver one (which the
// coloured ones may cross) at least silver. GDI leaves out the last pixel of
// a 1-pixel line, so the TriSin curve's last point is not among them.
TEST_F(PlotTest, CurvePointsInTheirColours)
{
    forEachPlot(picture, [&](const CurveSettings &s, DisplayStyle style) {
        for (const Curve &curve : kColoured)
            for (PlotPoint p : pointsOf(curve, s, style))
                if (inside(p)) {
                    EXPECT_TRUE(hasBits(picture.at(p), curve.colour)) << curve.name << " at " << p;
                }
        CurvePoints triSin;
        fillTriSinPoints(triSin, s, style);
        for (int i = 0; i + 1 < kCurvePointCount; ++i)
            if (inside(triSin[i])) {
                EXPECT_TRUE(hasBits(picture.at(triSin[i]), kSilver)) << "TriSinCurve at " << triSin[i];
            }
    });
}

// The identity line, the axis edges and the visible part of the gain line are
// silver or lighter; the grid between them is grey dots on black.
TEST_F(PlotTest, LinesAndGrid)
{
    forEachPlot(picture, [&](const CurveSettings &s, DisplayStyle style) {
        const int edgeX = axisCorner(style).x, edgeY = axisCorner(style).y;
        for (int i = 0; i < 400; ++i) {
            EXPECT_TRUE(hasBits(picture.at({i, 400 - i}), kSilver)) << "identity line at " << i;
            EXPECT_TRUE(hasBits(picture.at({edgeX, i}), kSilver)) << "vertical edge at " << i;
            EXPECT_TRUE(hasBits(picture.at({i, edgeY}), kSilver)) << "horizontal edge at " << i;
        }

        // The gain line's pixels where its X is a whole pixel.
        const GainLine gain = gainLinePoints(s, style);
        const int dx = gain.to.x - gain.from.x, dy = gain.to.y - gain.from.y;
        for (int x = 0; x <= 400; ++x) {
            const long long num = static_cast<long long>(x - gain.from.x) * dy;
            if (num % dx != 0 || x == gain.to.x)
                continue;
            const PlotPoint p{x, gain.from.y + static_cast<int>(num / dx)};
            if (inside(p)) {
                EXPECT_TRUE(hasBits(picture.at(p), kSilver)) << "gain line at " << p;
            }
        }

        // Grid pixels more than 3 pixels from every other line: only grey
        // and black, and both.
        CurvePoints lines[4];
        fillTriSinPoints(lines[0], s, style);
        for (int c = 0; c < 3; ++c)
            lines[c + 1] = pointsOf(kColoured[c], s, style);
        std::set<std::uint32_t> gridColours;
        for (int k = 1; k + 1 < kGridLineCount; ++k)
            for (int i = 1; i < 400; ++i) {
                for (PlotPoint p : {PlotPoint{i, kGridStep * k}, PlotPoint{kGridStep * k, i}}) {
                    const bool clear = std::abs(p.x + p.y - 400) > 3 && distance(p, gain) > 3
                                       && std::none_of(std::begin(lines), std::end(lines),
                                                       [&](const CurvePoints &l) { return distance(p, l) <= 3; });
                    if (clear)
                        gridColours.insert(picture.at(p));
                }
            }
        EXPECT_EQ(gridColours, (std::set<std::uint32_t>{0, kGray}));
    });
}

// Where red and lime meet away from the rest the pixel is yellow; red over
// the silver identity line is (255, 192, 192). Such pixels are found from the
// geometry: shared vertices, or pixels of the line on the red curve, far from
// the others.
TEST_F(PlotTest, ColouredCurvesMerge)
{
    int yellow = 0, pink = 0;
    forEachPlot(picture, [&](const CurveSettings &s, DisplayStyle style) {
        const CurvePoints red = pointsOf(kColoured[0], s, style);
        const CurvePoints lime = pointsOf(kColoured[1], s, style);
        const CurvePoints blue = pointsOf(kColoured[2], s, style);
        CurvePoints triSin;
        fillTriSinPoints(triSin, s, style);
        const GainLine gain = gainLinePoints(s, style);
        auto awayFromSilver = [&](PlotPoint p) {
            return offTheGrid(p) && std::abs(p.x + p.y - 400) > 3 && distance(p, triSin) > 3
                   && distance(p, gain) > 3;
        };
        for (int i = 0; i < kCurvePointCount; ++i) {
            const PlotPoint p = red[i];
            if (!inside(p) || distance(p, blue) <= 3)
                continue;
            if (p == lime[i] && awayFromSilver(p)) {
                EXPECT_EQ(picture.at(p), kRed | kLime) << "red and lime at " << p;
                ++yellow;
            }
        }
        for (int x = 3; x < 398; ++x) {
            const PlotPoint p{x, 400 - x};
            if (distance(p, red) < 0.5 && distance(p, lime) > 3 && distance(p, blue) > 3
                && offTheGrid(p)) {
                EXPECT_EQ(picture.at(p), kRed | kSilver) << "red over silver at " << p;
                ++pink;
            }
        }
    });
    // The settings above give both cases.
    EXPECT_GT(yellow, 0);
    EXPECT_GT(pink, 0);
}

// The copy-mode lines are grey or silver on black; the coloured curves add
// whole channels to them and nothing else, so every pixel is one of 24
// colours.
TEST_F(PlotTest, EveryPixelIsAMixOfThePlotsColours)
{
    std::set<std::uint32_t> mixes;
    for (std::uint32_t layer : {0u, kGray, kSilver})
        for (int curves = 0; curves < 8; ++curves)
            mixes.insert(layer | (curves & 1 ? kRed : 0) | (curves & 2 ? kLime : 0)
                         | (curves & 4 ? kBlue : 0));
    forEachPlot(picture, [&](const CurveSettings &, DisplayStyle) {
        for (int y = 0; y < kPlotSize; ++y)
            for (int x = 0; x < kPlotSize; ++x)
                ASSERT_TRUE(mixes.count(picture.at({x, y})))
                    << "pixel " << PlotPoint{x, y} << " is " << std::hex << picture.at({x, y});
    });
}

// At 120, 144 and 192 dpi the bitmap has the device pixels of 401 plot
// pixels, every point of the geometry shows its curve's colour among the
// device pixels of its plot pixel, the identity line and the axis edges run
// without a gap, and the pixels are still mixes of the plot's colours alone.
TEST(ScaledPlotTest, CorePointsAtDeviceResolution)
{
    struct Case {
        UINT dpi;
        int side;
    };
    const Case cases[] = {{120, 502}, {144, 602}, {192, 802}};
    std::set<std::uint32_t> mixes;
    for (std::uint32_t layer : {0u, kGray, kSilver})
        for (int curves = 0; curves < 8; ++curves)
            mixes.insert(layer | (curves & 1 ? kRed : 0) | (curves & 2 ? kLime : 0) | (curves & 4 ? kBlue : 0));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        ASSERT_EQ(plotDeviceSize(c.dpi), c.side);
        std::uint32_t *bits = nullptr;
        HBITMAP bitmap = newPlotBitmap(&bits, c.dpi);
        HDC dc = CreateCompatibleDC(nullptr);
        ASSERT_TRUE(bitmap && bits && dc);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BITMAP info = {};
        GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, c.side);
        EXPECT_EQ(info.bmHeight, c.side);
        // Whether a device pixel of plot pixel p has every bit of colour.
        const auto shows = [&](PlotPoint p, std::uint32_t colour) {
            const int first = static_cast<int>(c.dpi), last = static_cast<int>(c.dpi) + 95;
            for (int y = p.y * first / 96; y < ((p.y + 1) * last) / 96 && y < c.side; ++y)
                for (int x = p.x * first / 96; x < ((p.x + 1) * last) / 96 && x < c.side; ++x)
                    if (hasBits(bits[y * c.side + x], colour))
                        return true;
            return false;
        };
        for (const CurveSettings &s : kSettings)
            for (DisplayStyle style : kStyles) {
                SCOPED_TRACE(testing::Message() << "B " << s.BoostFactor << " L " << s.LimitFactor
                                                << " state " << s.AutoLimit << " style " << style);
                drawPlot(dc, s, style, c.dpi);
                GdiFlush();
                for (const Curve &curve : kColoured)
                    for (PlotPoint p : pointsOf(curve, s, style))
                        if (inside(p)) {
                            EXPECT_TRUE(shows(p, curve.colour)) << curve.name << " at " << p;
                        }
                CurvePoints triSin;
                fillTriSinPoints(triSin, s, style);
                // As at 96 dpi, a line one device pixel wide ends short of
                // its last point.
                for (int i = 0; i + 1 < kCurvePointCount; ++i)
                    if (inside(triSin[i])) {
                        EXPECT_TRUE(shows(triSin[i], kSilver)) << "TriSinCurve at " << triSin[i];
                    }
                const int edgeX = axisCorner(style).x, edgeY = axisCorner(style).y;
                for (int i = 0; i < 400; ++i) {
                    EXPECT_TRUE(shows({i, 400 - i}, kSilver)) << "identity line at " << i;
                    EXPECT_TRUE(shows({edgeX, i}, kSilver)) << "vertical edge at " << i;
                    EXPECT_TRUE(shows({i, edgeY}, kSilver)) << "horizontal edge at " << i;
                }
                for (int i = 0; i < c.side * c.side; ++i)
                    ASSERT_TRUE(mixes.count(bits[i] & 0xFFFFFF)) << "pixel " << i << " is " << std::hex << bits[i];
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

TEST_F(PlotTest, LeavesTheDCAsItWas)
{
    HDC dc = picture.dc();
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    SetROP2(dc, R2_XORPEN);
    SetBkMode(dc, TRANSPARENT);
    picture.draw({}, LogarithmicStyle);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
}

} // namespace
