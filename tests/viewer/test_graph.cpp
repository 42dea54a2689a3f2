// Pixels of the drawn plot.
#include "graph.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kGray = qRgb(128, 128, 128);
constexpr QRgb kSilver = qRgb(192, 192, 192);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kRedOverSilver = qRgb(255, 192, 192);


QImage NewImage(Qt::GlobalColor fill = Qt::white)
{
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

bool ColumnHas(const QImage &image, int x, QRgb colour)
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
        QImage image = NewImage();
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
    const QImage image = drawn(kStart, dsLinear);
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
    for (DisplayStyle style : {dsLinear, dsLogarithmic}) {
        SCOPED_TRACE(style);
        const QImage image = drawn(kStart, style);
        for (int x : {250, 300, 350})
            EXPECT_EQ(image.pixel(x, 400 - x), kSilver);
        const bool linear = style == dsLinear;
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
    const QImage linear = drawn(kStart, dsLinear);
    EXPECT_TRUE(linear.pixel(99, 112) == kSilver || linear.pixel(100, 112) == kSilver
                || linear.pixel(101, 112) == kSilver);
    EXPECT_EQ(linear.pixel(97, 112), kBlack);
    EXPECT_EQ(linear.pixel(103, 112), kBlack);
    // Logarithmic: from (0, 308) to (400, -92), through (250, 58).
    EXPECT_EQ(drawn(kStart, dsLogarithmic).pixel(250, 58), kSilver);
}

// Unchecked, the logarithmic red and lime curves run together below -10 dB.
TEST_F(GraphTest, RedOverLimeIsYellow)
{
    const QImage image = drawn(CurveSettings{3.0f, 0.96f, cbUnchecked}, dsLogarithmic);
    for (int x : {20, 60, 100, 140})
        EXPECT_TRUE(ColumnHas(image, x, kYellow)) << x;
}

// Checked, the linear red and silver curves meet near full scale.
TEST_F(GraphTest, RedOverSilverCurve)
{
    const QImage image = drawn(kStart, dsLinear);
    for (int x : {250, 300, 350})
        EXPECT_TRUE(ColumnHas(image, x, kRedOverSilver)) << x;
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
    for (DisplayStyle style : {dsLinear, dsLogarithmic}) {
        const QImage image = drawn(CurveSettings{7.0f, 1.2f, cbGrayed}, style);
        for (int y = 0; y < kGraphSize; ++y)
            for (int x = 0; x < kGraphSize; ++x)
                ASSERT_TRUE(allowed.count(image.pixel(x, y))) << x << "," << y;
    }
}

TEST_F(GraphTest, RedrawLeavesNothingOfThePreviousPicture)
{
    const CurveSettings other{20.0f, 1.5f, cbUnchecked};
    for (DisplayStyle style : {dsLinear, dsLogarithmic}) {
        SCOPED_TRACE(style);
        const QImage expected = drawn(kStart, style);
        QImage image = NewImage();
        plot.draw(image, other, style);
        ASSERT_NE(image, expected);
        plot.draw(image, kStart, style);
        EXPECT_EQ(image, expected);

        // Nor of the other style, nor of a fresh plot's first picture.
        const DisplayStyle otherStyle = style == dsLinear ? dsLogarithmic : dsLinear;
        plot.draw(image, kStart, otherStyle);
        plot.draw(image, kStart, style);
        EXPECT_EQ(image, expected);
        QImage fresh = NewImage(Qt::red);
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
        for (DisplayStyle style : {dsLinear, dsLogarithmic}) {
            SCOPED_TRACE(std::to_string(s.BoostFactor) + " " + std::to_string(s.AutoLimit));
            QImage exact = NewImage();
            plot.draw(exact, s, style, kExactPlotModes);
            EXPECT_EQ(drawn(s, style), exact);
            for (const PlotModes &modes : alternatives) {
                QImage image = NewImage();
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
    plot.draw(image, kStart, dsLogarithmic);
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), drawn(kStart, dsLogarithmic));
}
