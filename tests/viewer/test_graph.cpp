// Pixels of the drawn plot.
#include "graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kGray = qRgb(128, 128, 128);
constexpr QRgb kSilver = qRgb(192, 192, 192);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kRedOverSilver = qRgb(255, 192, 192);


QImage filledImage(Qt::GlobalColor fill = Qt::white)
{
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

bool columnHas(const QImage &image, int x, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) == colour)
            return true;
    }
    return false;
}

class GraphTest : public testing::Test {
protected:
    QImage drawn(const CurveSettings &s, DisplayStyle style)
    {
        QImage image = filledImage();
        plot.draw(image, s, style);
        return image;
    }

    GraphPlot plot;
};

const CurveSettings kStart;

} // namespace

// Below and right of the identity line the linear plot holds only the grid.
TEST_F(GraphTest, BackgroundAndGrid)
{
    const QImage image = drawn(kStart, LinearStyle);
    EXPECT_EQ(image.pixel(250, 300), kBlack);

    // Grid row Y = 360 right of the identity line: grey dots, black gaps.
    std::set<QRgb> row;
    for (int x = 60; x < 400; ++x)
        row.insert(image.pixel(x, 360));
    EXPECT_EQ(row, (std::set<QRgb>{kBlack, kGray}));

    // Qt's dots are 1 pixel on, 2 off, from the start of each line.
    EXPECT_EQ(image.pixel(363, 280), kGray);
    EXPECT_EQ(image.pixel(361, 280), kBlack);
    // The row Y = 280 has a dot at X = 360; the column X = 360, drawn later,
    // has a gap there, which is painted black over the dot.
    EXPECT_EQ(image.pixel(360, 279), kGray);
    EXPECT_EQ(image.pixel(360, 280), kBlack);
}

TEST_F(GraphTest, IdentityLineAndAxisEdges)
{
    for (DisplayStyle style : {LinearStyle, LogarithmicStyle}) {
        SCOPED_TRACE(style);
        const QImage image = drawn(kStart, style);
        for (int x : {250, 300, 350})
            EXPECT_EQ(image.pixel(x, 400 - x), kSilver);
        const bool linear = style == LinearStyle;
        // Where not an axis edge, the border is a grid line with a dot here.
        EXPECT_EQ(image.pixel(0, 201), linear ? kSilver : kGray);
        EXPECT_EQ(image.pixel(201, 400), linear ? kSilver : kGray);
        EXPECT_EQ(image.pixel(400, 201), linear ? kGray : kSilver);
        EXPECT_EQ(image.pixel(201, 0), linear ? kGray : kSilver);
    }
}

TEST_F(GraphTest, GainLineInSilver)
{
    // Linear: from (0, 400) to (400, -752), so through (100, 112); Qt's
    // clipping of the long line may move it by a pixel.
    const QImage linear = drawn(kStart, LinearStyle);
    EXPECT_TRUE(linear.pixel(99, 112) == kSilver || linear.pixel(100, 112) == kSilver
                || linear.pixel(101, 112) == kSilver);
    EXPECT_EQ(linear.pixel(97, 112), kBlack);
    EXPECT_EQ(linear.pixel(103, 112), kBlack);
    // Logarithmic: from (0, 308) to (400, -92), through (250, 58).
    EXPECT_EQ(drawn(kStart, LogarithmicStyle).pixel(250, 58), kSilver);
}

// Unchecked, the logarithmic red and lime curves run together below -10 dB.
TEST_F(GraphTest, RedOverLimeIsYellow)
{
    const QImage image = drawn(CurveSettings{3.0f, 0.96f, cbUnchecked}, LogarithmicStyle);
    for (int x : {20, 60, 100, 140})
        EXPECT_TRUE(columnHas(image, x, kYellow)) << x;
}

// Checked, the linear red and silver curves meet near full scale.
TEST_F(GraphTest, RedOverSilverCurve)
{
    const QImage image = drawn(kStart, LinearStyle);
    for (int x : {250, 300, 350})
        EXPECT_TRUE(columnHas(image, x, kRedOverSilver)) << x;
}

// Every pixel is a copy-mode colour, possibly ORed with pure pen colours.
TEST_F(GraphTest, OnlyMergedColours)
{
    std::set<QRgb> allowed;
    for (QRgb base : {kBlack, kGray, kSilver}) {
        for (int mask = 0; mask < 8; ++mask) {
            const QRgb pen = qRgb(mask & 1 ? 255 : 0, mask & 2 ? 255 : 0, mask & 4 ? 255 : 0);
            allowed.insert(base | pen);
        }
    }
    for (DisplayStyle style : {LinearStyle, LogarithmicStyle}) {
        const QImage image = drawn(CurveSettings{7.0f, 1.2f, cbGrayed}, style);
        for (int y = 0; y < kGraphSize; ++y)
            for (int x = 0; x < kGraphSize; ++x)
                ASSERT_TRUE(allowed.count(image.pixel(x, y))) << x << "," << y;
    }
}

TEST_F(GraphTest, RedrawLeavesNothingOfThePreviousPicture)
{
    const CurveSettings other{20.0f, 1.5f, cbUnchecked};
    for (DisplayStyle style : {LinearStyle, LogarithmicStyle}) {
        SCOPED_TRACE(style);
        const QImage expected = drawn(kStart, style);
        QImage image = filledImage();
        plot.draw(image, other, style);
        ASSERT_NE(image, expected);
        plot.draw(image, kStart, style);
        EXPECT_EQ(image, expected);

        // Nor of the other style, nor of a fresh plot's first picture.
        const DisplayStyle otherStyle = style == LinearStyle ? LogarithmicStyle : LinearStyle;
        plot.draw(image, kStart, otherStyle);
        plot.draw(image, kStart, style);
        EXPECT_EQ(image, expected);
        QImage fresh = filledImage(Qt::red);
        GraphPlot().draw(fresh, kStart, style);
        EXPECT_EQ(fresh, expected);
    }
}

// draw() uses faster modes for some lines; for the plot's pens the pictures
// must be the same as in the modes as defined.
TEST_F(GraphTest, FastModesGiveTheExactPicture)
{
    const CurveSettings cases[] = {
        kStart,
        CurveSettings{3.0f, 0.96f, cbUnchecked},
        CurveSettings{1.0f, 1.5f, cbGrayed},
        CurveSettings{20.0f, 1.5f, cbChecked},
        CurveSettings{12.3f, 0.4f, cbUnchecked},
    };
    constexpr auto kSourceOver = QPainter::CompositionMode_SourceOver;
    constexpr auto kOr = QPainter::RasterOp_SourceOrDestination;
    // Every line as an OR; the curves in the modes that equal the OR for
    // pens of pure colours.
    const PlotModes alternatives[] = {
        {kOr, kOr, kOr},
        {kSourceOver, kSourceOver, QPainter::CompositionMode_Plus},
        {kSourceOver, kSourceOver, QPainter::CompositionMode_Lighten},
    };
    for (const CurveSettings &s : cases) {
        for (DisplayStyle style : {LinearStyle, LogarithmicStyle}) {
            SCOPED_TRACE(std::to_string(s.BoostFactor) + " " + std::to_string(s.AutoLimit));
            QImage exact = filledImage();
            plot.draw(exact, s, style, kExactPlotModes);
            EXPECT_EQ(drawn(s, style), exact);
            for (const PlotModes &modes : alternatives) {
                QImage image = filledImage();
                plot.draw(image, s, style, modes);
                EXPECT_EQ(image, exact) << modes.gainLine << " " << modes.curves;
            }
        }
    }
}

// A window may hand in an image of another RGB format.
TEST_F(GraphTest, OtherImageFormat)
{
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB888);
    image.fill(Qt::white);
    plot.draw(image, kStart, LogarithmicStyle);
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), drawn(kStart, LogarithmicStyle));
}

// The plot at device pixel ratios above 1: drawn at the image's resolution,
// every point of the geometry mapped through the ratio.
namespace {

QImage drawnAt(qreal ratio, const CurveSettings &s, DisplayStyle style)
{
    QImage image = newPlotImage(ratio);
    image.fill(Qt::white);
    GraphPlot().draw(image, s, style);
    return image;
}

// The device pixels that plot pixel (x, y) covers at a ratio.
QRect deviceBlock(QPoint plotPixel, qreal ratio)
{
    const QPoint from(std::lround(plotPixel.x() * ratio), std::lround(plotPixel.y() * ratio));
    const QPoint to(std::lround((plotPixel.x() + 1) * ratio), std::lround((plotPixel.y() + 1) * ratio));
    return QRect(from, to - QPoint(1, 1));
}

} // namespace

TEST(ScaledPlot, ImageSize)
{
    for (const auto &[ratio, side] : {std::pair{1.0, 401}, {1.5, 602}, {2.0, 802}, {3.0, 1203}}) {
        const QImage image = newPlotImage(ratio);
        EXPECT_EQ(image.size(), QSize(side, side)) << ratio;
        EXPECT_EQ(image.devicePixelRatio(), ratio);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(side / ratio, side / ratio));
    }
}

// At 2, the points the plot's geometry gives land on the device pixels of
// their plot pixels, in their colours.
TEST(ScaledPlot, ListedPointsAtTwo)
{
    const CurveSettings unchecked{3.0f, 0.96f, cbUnchecked};
    constexpr QRgb kWhite = qRgb(255, 255, 255);
    constexpr QRgb kRed = qRgb(255, 0, 0);
    constexpr QRgb kBlue = qRgb(0, 0, 255);
    const struct {
        const char *what;
        CurveSettings settings;
        DisplayStyle style;
        QPoint at;
        QRgb colour;
        // Whether other lines may add their bits, as a grid dot under a curve.
        bool orMore = false;
    } cases[] = {
        // All four curves end at (400, 16): silver ORed with red, lime, blue.
        {"linear curves' end", kStart, LinearStyle, {400, 16}, kWhite},
        {"logarithmic curves' start", kStart, LogarithmicStyle, {400, 4}, kWhite},
        {"linear curves' start", kStart, LinearStyle, {0, 400}, kWhite},
        {"Ostrel's end, unchecked", unchecked, LinearStyle, {400, 18}, kRed, true},
        {"Mirell's end, unchecked", unchecked, LinearStyle, {400, 112}, kBlue, true},
        {"Vaskor's end, unchecked", unchecked, LinearStyle, {400, 67}, qRgb(0, 255, 0), true},
        {"Ostrel's start, unchecked, logarithmic", unchecked, LogarithmicStyle, {399, 4}, kRed, true},
        {"logarithmic gain line", kStart, LogarithmicStyle, {250, 58}, kSilver},
        {"identity line", kStart, LinearStyle, {300, 100}, kSilver},
        {"left axis edge", kStart, LinearStyle, {0, 201}, kSilver},
        {"right axis edge", kStart, LogarithmicStyle, {400, 201}, kSilver},
        {"grid dot", kStart, LinearStyle, {363, 280}, kGray},
        {"grid gap", kStart, LinearStyle, {361, 280}, kBlack},
        {"column gap over a row dot", kStart, LinearStyle, {360, 280}, kBlack},
        {"background", kStart, LinearStyle, {250, 300}, kBlack},
    };
    for (const auto &c : cases) {
        const QImage image = drawnAt(2.0, c.settings, c.style);
        const QRect block = deviceBlock(c.at, 2.0);
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                if (c.orMore)
                    EXPECT_EQ(image.pixel(x, y) & c.colour, c.colour) << c.what << " at device " << x << "," << y;
                else
                    EXPECT_EQ(image.pixel(x, y), c.colour) << c.what << " at device " << x << "," << y;
    }
}

// Away from the sloping lines the picture at 2 is the one at 1 with every
// pixel doubled: grid dots, gaps and axis edges exactly where they were.
TEST(ScaledPlot, StraightLinesScaleExactlyAtTwo)
{
    // With no limit the gain line and the curves lie on the bottom row.
    const CurveSettings flat{1.0f, 0.0f, cbChecked};
    for (DisplayStyle style : {LinearStyle, LogarithmicStyle}) {
        SCOPED_TRACE(style);
        QImage one(kGraphSize, kGraphSize, QImage::Format_RGB32);
        GraphPlot().draw(one, flat, style);
        const QImage two = drawnAt(2.0, flat, style);
        for (int y = 0; y < two.height(); ++y)
            for (int x = 0; x < two.width(); ++x) {
                const QPoint p(x / 2, y / 2);
                const bool onIdentityLine = std::abs(p.x() + p.y() - 400) <= 2;
                const bool onBottomRow = style == LinearStyle && p.y() >= 398;
                if (!onIdentityLine && !onBottomRow) {
                    ASSERT_EQ(two.pixel(x, y), one.pixel(p)) << "device " << x << "," << y;
                }
            }
    }
}

// The curves are drawn at the device's resolution, not doubled afterwards:
// along a flat stretch the top edge of the red curve moves by single device
// rows, which a doubled picture cannot do.
TEST(ScaledPlot, CurvesAtDeviceResolution)
{
    const QImage image = drawnAt(2.0, kStart, LinearStyle);
    auto topOfRed = [&](int x) {
        for (int y = 0; y < image.height(); ++y)
            if (qRed(image.pixel(x, y)) == 255)
                return y;
        return -1;
    };
    int singleSteps = 0;
    for (int x = 500; x < 790; ++x) {
        const int step = std::abs(topOfRed(x + 1) - topOfRed(x));
        EXPECT_LE(step, 2) << x;
        singleSteps += step == 1;
    }
    EXPECT_GT(singleSteps, 10);
}

// At 1.5 the grid's dots have one size and one spacing, and the axis edges
// one width, however the ratio falls on the device pixels.
TEST(ScaledPlot, EvenDotsAndWidthsAtOneAndAHalf)
{
    const QImage image = drawnAt(1.5, kStart, LinearStyle);
    // Grid row Y = 360 between the columns X = 240 and 280 holds only dots.
    const int row = std::lround(360 * 1.5);
    std::vector<int> starts;
    std::vector<int> lengths;
    for (int x = std::lround(241 * 1.5); x < std::lround(280 * 1.5); ++x) {
        const bool dot = image.pixel(x, row) == kGray;
        if (dot && image.pixel(x - 1, row) != kGray)
            starts.push_back(x);
        if (dot && image.pixel(x + 1, row) != kGray)
            lengths.push_back(x - starts.back() + 1);
    }
    ASSERT_GE(starts.size(), 5u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i] - starts[i - 1], starts[1] - starts[0]) << i;
    for (int length : lengths)
        EXPECT_EQ(length, lengths.front());
    // The dots are as wide as the line, which the column line shows.
    auto silverRun = [&](int x0, int y0, int dx, int dy) {
        int n = 0;
        while (image.pixel(x0 + n * dx, y0 + n * dy) == kSilver)
            ++n;
        return n;
    };
    // The left and bottom axis edges: the same width all along.
    for (int i = 30; i < 560; i += 7) {
        EXPECT_EQ(silverRun(0, i, 1, 0), 2) << "left edge at device row " << i;
        EXPECT_EQ(silverRun(i + 40, image.height() - 1, 0, -1), 2) << "bottom edge at device column " << i;
    }
}

// Scaled as at 1: only copy-mode colours, possibly ORed with pure pens, and
// the faster modes give the picture of the modes as defined.
TEST(ScaledPlot, MergedColoursAndFastModes)
{
    std::set<QRgb> allowed;
    for (QRgb base : {kBlack, kGray, kSilver})
        for (int mask = 0; mask < 8; ++mask)
            allowed.insert(base | qRgb(mask & 1 ? 255 : 0, mask & 2 ? 255 : 0, mask & 4 ? 255 : 0));
    const CurveSettings cases[] = {kStart, CurveSettings{7.0f, 1.2f, cbGrayed},
                                   CurveSettings{20.0f, 1.5f, cbUnchecked}};
    for (qreal ratio : {1.25, 1.5, 2.0, 3.0}) {
        GraphPlot plot;
        for (const CurveSettings &s : cases)
            for (DisplayStyle style : {LinearStyle, LogarithmicStyle}) {
                SCOPED_TRACE(std::to_string(ratio) + " " + std::to_string(style));
                QImage image = newPlotImage(ratio);
                plot.draw(image, s, style);
                QImage exact = newPlotImage(ratio);
                plot.draw(exact, s, style, kExactPlotModes);
                EXPECT_EQ(image, exact);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        ASSERT_TRUE(allowed.count(image.pixel(x, y))) << x << "," << y;
            }
    }
}

// One plot serves images of changing ratios, as a window moving between
// screens hands it.
TEST(ScaledPlot, RatioChangesBetweenDraws)
{
    GraphPlot plot;
    for (qreal ratio : {1.0, 2.0, 1.5, 1.0, 2.0}) {
        QImage image = newPlotImage(ratio);
        plot.draw(image, kStart, LogarithmicStyle);
        EXPECT_EQ(image, drawnAt(ratio, kStart, LogarithmicStyle)) << ratio;
    }
}
