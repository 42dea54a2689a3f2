// The main window at a device pixel ratio above 1 (CTest runs it under
// QT_SCALE_FACTOR): the plot is drawn at the screen's resolution and shown
// one device pixel per image pixel, the window keeping its layout.
#include "mainform.h"

#include "imageview.h"
#include "picture_check.h"

#include <QSlider>
#include <QtTest>

#include <cmath>

class MainFormScaledTest : public QObject {
    Q_OBJECT

private slots:
    void plotAtTheScreensRatio()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const qreal ratio = form.devicePixelRatio();
        QVERIFY2(ratio > 1.0, "run with QT_SCALE_FACTOR above 1");
        QCOMPARE(form.size(), QSize(673, 465));

        auto *image = form.findChild<ImageView *>(QStringLiteral("GraphImage"));
        QVERIFY(image);
        auto expected = [&](const CurveSettings &settings) {
            QImage plot = newPlotImage(ratio);
            GraphPlot().draw(plot, settings, kStartStyle);
            return plot;
        };
        QTRY_COMPARE(image->bitmap().devicePixelRatio(), ratio);
        QCOMPARE(image->bitmap(), expected(CurveSettings{}));

        // Redraws stay at the ratio.
        form.findChild<QSlider *>(QStringLiteral("LimitTrackBar"))->setValue(71);
        QCOMPARE(image->bitmap(), expected(CurveSettings{.LimitFactor = 0.79f}));

        // The window shows the bitmap unscaled where the plot's corner lies,
        // 56, 32 in device-independent pixels; the legend is left out.
        const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage &plot = image->bitmap();
        const QPoint origin(std::lround(56 * ratio), std::lround(32 * ratio));
        const QRect legend(std::lround(338 * ratio), std::lround(330 * ratio),
                           std::lround(53 * ratio) + 1, std::lround(61 * ratio) + 1);
        const QRect shown = QRect(QPoint(0, 0), QSize(401, 401) * ratio);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!legend.contains(x, y) && shot.pixel(origin + QPoint(x, y)) != plot.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("plot pixel %1, %2 differs").arg(x).arg(y)));

        // The picture to copy or save is drawn at the same ratio.
        QCOMPARE(pictureMismatch(form.picture(), form), QString());
    }
};

QTEST_MAIN(MainFormScaledTest)
#include "test_mainform_scaled.moc"
