// Checks a screenshot of Gainscope's window against the plot drawn without a
// window: the plot's 401 x 401 pixels must lie at 56, 32 of the client area,
// the legend's corner aside.
//
//   window_shot_check SHOT.png checked|unchecked|grayed [linear|logarithmic]
//
// Exit status 0 when they match, 1 when they differ, 2 on bad use.
#include "graph.h"

#include <QGuiApplication>
#include <QImage>
#include <QRect>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3 || argc > 4) {
        std::fputs("usage: window_shot_check SHOT.png checked|unchecked|grayed [linear|logarithmic]\n", stderr);
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "window_shot_check: cannot read %s\n", argv[1]);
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
        std::fprintf(stderr, "window_shot_check: unknown state %s\n", argv[2]);
        return 2;
    }
    const DisplayStyle style = argc == 4 && std::strcmp(argv[3], "logarithmic") == 0 ? dsLogarithmic : dsLinear;

    QImage plot(kGraphSize, kGraphSize, QImage::Format_RGB32);
    GraphPlot().draw(plot, settings, style);

    const QPoint origin(56, 32);
    if (!shot.rect().contains(QRect(origin, plot.size()))) {
        std::fprintf(stderr, "window_shot_check: %dx%d is too small for the plot\n", shot.width(), shot.height());
        return 1;
    }
    // The legend labels are drawn over this corner of the plot.
    const QRect legend(338, 330, 53, 61);
    int differing = 0;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x)
            if (!legend.contains(x, y) && shot.pixel(origin + QPoint(x, y)) != plot.pixel(x, y))
                ++differing;
    if (differing > 0) {
        std::fprintf(stderr, "window_shot_check: %d plot pixels differ\n", differing);
        return 1;
    }
    return 0;
}
