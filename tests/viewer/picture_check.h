// picture_check.h - what the window tests ask of the plot's picture.
#pragma once

#include "imageview.h"
#include "mainform.h"
#include "plotpicture.h"

#include <QImage>
#include <QString>
#include <QtMath>

#include <cmath>

// Where the plot and its legend lie in the panel and so in the picture.
const QPoint kPlotInPanel(48, 24);
const QRect kLegendInPlot(338, 330, 53, 61);

// Why a picture differs from the window: the panel part against the window's
// own painting of the panel, the plot against the bitmap; empty when it
// does not. The caption strip below the panel holds text.
inline QString pictureMismatch(const QImage &picture, TMainForm &form)
{
    auto *panel = form.findChild<QWidget *>(QStringLiteral("GraphPanel"));
    const QImage &plot = form.findChild<ImageView *>(QStringLiteral("GraphImage"))->bitmap();
    const qreal ratio = plot.devicePixelRatio();
    if (picture.devicePixelRatio() != ratio)
        return QStringLiteral("ratio %1, not %2").arg(picture.devicePixelRatio()).arg(ratio);
    const QSize size = plotPictureSize(*panel);
    if (picture.size() != QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)))
        return QStringLiteral("size %1x%2").arg(picture.width()).arg(picture.height());
    const QImage shot = picture.convertToFormat(QImage::Format_RGB32);
    const QImage window = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            if (shot.pixel(x, y) != window.pixel(x, y))
                return QStringLiteral("panel pixel %1, %2 differs").arg(x).arg(y);
    const QPoint origin(std::lround(kPlotInPanel.x() * ratio), std::lround(kPlotInPanel.y() * ratio));
    const QRect legend(std::lround(kLegendInPlot.x() * ratio), std::lround(kLegendInPlot.y() * ratio),
                       std::lround(kLegendInPlot.width() * ratio) + 1, std::lround(kLegendInPlot.height() * ratio) + 1);
    const int shown = int(kGraphSize * ratio);
    for (int y = 0; y < shown; ++y)
        for (int x = 0; x < shown; ++x)
            if (!legend.contains(x, y) && shot.pixel(origin + QPoint(x, y)) != plot.pixel(x, y))
                return QStringLiteral("plot pixel %1, %2 differs").arg(x).arg(y);
    const QRgb background = shot.pixel(0, shot.height() - 1);
    int textPixels = 0;
    for (int y = window.height(); y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            textPixels += qGray(shot.pixel(x, y)) < qGray(background) - 100;
    if (textPixels < 50)
        return QStringLiteral("no caption below the panel");
    return {};
}
