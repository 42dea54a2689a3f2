// Checks a screenshot of Gainscope's window against the plot drawn without a
// window: the plot's 401 x 401 pixels must lie at 56, 32 of the client area,
// the legend's corner aside. At a device pixel ratio RATIO the screenshot
// holds device pixels: the plot drawn at RATIO, at 56, 32 times RATIO.
//
//   viewer_shot_check SHOT.png checked|unchecked|grayed [linear|logarithmic [RATIO]]
//
// Exit status 0 when they match, 1 when they differ, 2 on bad use.
#include "graph.h"

#include <QGuiApplication>
#include <QImage>
#include <QRect>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3 || argc > 5) {
        std::fputs("usage: viewer_shot_check SHOT.png checked|unchecked|grayed [linear|logarithmic [RATIO]]\n", stderr);
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "viewer_shot_check: cannot read %s\n", argv[1]);
        return 2;
    }
    CurveSettings settings;
    if (std::strcmp(argv[2], "checked") == 0)
        settings.AutoLimit = cbChecked;
    else if (std::strcmp(argv[2], "unchecked") == 0)
        settings.AutoLimit = cbUnchecked;
    else if (std::strcmp(argv[2], "grayed") == 0)
        settings.AutoLimit = cbGrayed;
    else {
        std::fprintf(stderr, "viewer_shot_check: unknown state %s\n", argv[2]);
        return 2;
    }
    const DisplayStyle style = argc >= 4 && std::strcmp(argv[3], "logarithmic") == 0 ? LogarithmicStyle : LinearStyle;
    const double ratio = argc == 5 ? std::atof(argv[4]) : 1.0;
    if (!(ratio >= 1.0)) {
        std::fprintf(stderr, "viewer_shot_check: bad ratio %s\n", argv[4]);
        return 2;
    }

    QImage plot = newPlotImage(ratio);
    GraphPlot().draw(plot, settings, style);
    auto scaled = [ratio](int v) { return int(std::lround(v * ratio)); };

    const QPoint origin(scaled(56), scaled(32));
    if (!shot.rect().contains(QRect(origin, plot.size()))) {
        std::fprintf(stderr, "viewer_shot_check: %dx%d is too small for the plot\n", shot.width(), shot.height());
        return 1;
    }
    // The legend labels are drawn over this corner of the plot.
    const QRect legend(scaled(338), scaled(330), scaled(53) + 1, scaled(61) + 1);
    int differing = 0;
    // At a fractional ratio the last device row and column are only partly
    // the plot's.
    const int shown = int(kGraphSize * ratio);
    for (int y = 0; y < shown; ++y)
        for (int x = 0; x < shown; ++x)
            if (!legend.contains(x, y) && shot.pixel(origin + QPoint(x, y)) != plot.pixel(x, y))
                ++differing;
    if (differing > 0) {
        std::fprintf(stderr, "viewer_shot_check: %d plot pixels differ\n", differing);
        return 1;
    }
    return 0;
}
