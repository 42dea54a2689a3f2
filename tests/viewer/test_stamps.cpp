// Stamped segments against QPainter's own drawing of them.
#include "stamps.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);

// A picture with something under the segments, so that the OR shows.
QImage backgroundImage()
{
    QImage image(401, 401, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    for (int k = 0; k <= 400; k += 40)
        painter.drawLine(0, k, 400, k);
    return image;
}

QImage painted(const QImage &background, QLine segment)
{
    QImage image = background.copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter.setPen(QPen(QColor(kRed), 2, Qt::SolidLine));
    painter.drawLines(&segment, 1);
    return image;
}

} // namespace

// Wherever a stamp is used it sets QPainter's pixels; the segments it leaves
// to the caller, at the edges, it does not touch.
TEST(SegmentStamps, SameAsQPainterOrLeftToIt)
{
    const QImage background = backgroundImage();
    const QPoint offsets[] = {{4, 0}, {4, 1}, {4, -1}, {4, 2}, {4, 7}, {-4, -13},
                              {-4, 57}, {4, -300}, {0, 0}, {0, 5}, {9, 3}, {4, 500}};
    const QPoint starts[] = {{0, 200}, {1, 1}, {2, 2}, {200, 37}, {396, 399}, {200, 400}, {398, 120}};
    SegmentStamps stamps;
    int stamped = 0;
    for (const QPoint &offset : offsets)
        for (const QPoint &start : starts) {
            const QLine segment(start, start + offset);
            SCOPED_TRACE(testing::Message() << "from " << start.x() << "," << start.y()
                                            << " by " << offset.x() << "," << offset.y());
            QImage image = background.copy();
            std::vector<QLine> unstamped;
            const QPoint polyline[] = {segment.p1(), segment.p2()};
            stamps.draw(image, polyline, kRed, unstamped);
            if (unstamped.empty()) {
                ++stamped;
                EXPECT_EQ(image, painted(background, segment));
            } else {
                EXPECT_EQ(unstamped, std::vector<QLine>{segment});
                EXPECT_EQ(image, background);
            }
        }
    EXPECT_GT(stamped, 30);
}

// A polyline's segments each from its own stamp, some left to the caller.
TEST(SegmentStamps, Polyline)
{
    const QImage background = backgroundImage();
    const QPoint polyline[] = {{192, 100}, {196, 97}, {200, 90}, {204, -6}, {208, 30}};
    SegmentStamps stamps;
    QImage image = background.copy();
    std::vector<QLine> unstamped;
    stamps.draw(image, polyline, kRed, unstamped);
    // At least the two that reach above the top.
    EXPECT_GE(unstamped.size(), 2u);
    EXPECT_LT(unstamped.size(), 4u);
    QImage expected = background.copy();
    for (int i = 0; i < 4; ++i)
        expected = painted(expected, QLine(polyline[i], polyline[i + 1]));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter.setPen(QPen(QColor(kRed), 2, Qt::SolidLine));
    painter.drawLines(unstamped.data(), static_cast<int>(unstamped.size()));
    painter.end();
    EXPECT_EQ(image, expected);
}

TEST(SegmentStamps, OnlyRgb32AtRatioOne)
{
    QImage rgb888(401, 401, QImage::Format_RGB888);
    rgb888.fill(Qt::black);
    QImage scaled(802, 802, QImage::Format_RGB32);
    scaled.setDevicePixelRatio(2.0);
    scaled.fill(Qt::black);
    SegmentStamps stamps;
    const QPoint polyline[] = {{100, 100}, {104, 110}, {108, 112}};
    for (QImage *image : {&rgb888, &scaled}) {
        const QImage before = *image;
        std::vector<QLine> unstamped;
        stamps.draw(*image, polyline, kRed, unstamped);
        EXPECT_EQ(unstamped.size(), 2u);
        EXPECT_EQ(*image, before);
    }
}

// Every falling diagonal the logarithmic gain line can be, from far below
// the picture to far above it, against QPainter's own line.
TEST(FallingDiagonal, SameAsQPainter)
{
    const QImage background = backgroundImage();
    for (int top = -2600; top <= 400; ++top) {
        QImage image = background.copy();
        ASSERT_TRUE(orFallingDiagonal(image, top, kRed));
        QImage expected = background.copy();
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.setPen(QPen(QColor(kRed), 1, Qt::SolidLine));
        painter.drawLine(QPoint(400, top), QPoint(0, top + 400));
        painter.end();
        ASSERT_EQ(image, expected) << top;
    }
}

TEST(FallingDiagonal, OnlyTheRgb32PlotImageAtRatioOne)
{
    QImage rgb888(401, 401, QImage::Format_RGB888);
    QImage scaled(802, 802, QImage::Format_RGB32);
    scaled.setDevicePixelRatio(2.0);
    QImage larger(402, 401, QImage::Format_RGB32);
    for (QImage *image : {&rgb888, &scaled, &larger}) {
        image->fill(Qt::black);
        const QImage before = *image;
        EXPECT_FALSE(orFallingDiagonal(*image, 0, kRed));
        EXPECT_EQ(*image, before);
    }
}

// A polyline is left to the caller when new and stamped when it comes
// again, with QPainter's pixels, clipped as QPainter clips them.
TEST(PolylineStamp, SameAsQPainterWhenRepeated)
{
    const QImage background = backgroundImage();
    const std::vector<QPoint> polylines[] = {
        {{0, 400}, {4, 389}, {8, 379}, {12, 371}, {16, 370}, {20, 366}},
        {{400, 4}, {396, 8}, {392, 13}, {388, 15}, {384, 15}, {380, 40}},
        {{380, 30}, {384, 12}, {388, -5}, {392, -40}, {396, -60}, {400, -200}},
        {{4, 390}, {0, 395}, {-4, 430}, {100, 300}, {104, 200}},
    };
    PolylineStamp stamp;
    for (const std::vector<QPoint> &polyline : polylines) {
        SCOPED_TRACE(testing::Message() << "from " << polyline[0].x() << "," << polyline[0].y());
        QImage expected = background.copy();
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            painter.setPen(QPen(QColor(kRed), 1, Qt::SolidLine));
            painter.drawPolyline(polyline.data(), static_cast<int>(polyline.size()));
        }
        QImage image = background.copy();
        EXPECT_FALSE(stamp.draw(image, polyline, kRed));
        EXPECT_EQ(image, background);
        for (int again = 0; again < 2; ++again) {
            image = background.copy();
            ASSERT_TRUE(stamp.draw(image, polyline, kRed));
            EXPECT_EQ(image, expected);
        }
        // Another kind of image, even with the same polyline, is left alone.
        QImage scaled(802, 802, QImage::Format_RGB32);
        scaled.setDevicePixelRatio(2.0);
        scaled.fill(Qt::black);
        EXPECT_FALSE(stamp.draw(scaled, polyline, kRed));
    }
}
