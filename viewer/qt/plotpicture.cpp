/*
 * Paints the panel with a caption strip below it through one routine, which the raster image and
 * the SVG writer each call with their own QPainter. Both take their size from plotPictureSize(),
 * so the strip, starting at y = panel.height(), falls inside the canvas. Sizes are in
 * device-independent pixels; only the raster image multiplies them by a ratio.
 */
#include "plotpicture.h"

#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>
#include <QtMath>

namespace {

constexpr int kCaptionMargin = 4;

// The caption is written in the window's colours and font, below the panel.
int captionHeight(const QWidget &panel)
{
    return QFontMetrics(panel.window()->font()).height() + 2 * kCaptionMargin;
}

} // namespace

QSize plotPictureSize(const QWidget &panel)
{
    return panel.size() + QSize(0, captionHeight(panel));
}

void paintPlotPicture(QPainter &painter, QWidget &panel, const QString &caption)
{
    const QWidget &window = *panel.window();
    const QRect strip(0, panel.height(), panel.width(), captionHeight(panel));
    painter.fillRect(strip, window.palette().window());
    painter.setPen(window.palette().color(QPalette::WindowText));
    painter.setFont(window.font());
    painter.drawText(strip.adjusted(kCaptionMargin, 0, -kCaptionMargin, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    // DrawChildren brings in the widgets that lie on the panel; without it only the panel itself
    // would be painted.
    panel.render(&painter, QPoint(0, 0), QRegion(),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

QImage plotPictureImage(QWidget &panel, const QString &caption, qreal ratio)
{
    const QSize size = plotPictureSize(panel);
    // Rounded up so that a fractional ratio cuts nothing off: a width of 401 at 1.25 is 501.25,
    // which gives 502 pixels.
    QImage image(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(panel.window()->palette().color(QPalette::Window));
    QPainter painter(&image);
    paintPlotPicture(painter, panel, caption);
    return image;
}

void writePlotPictureSvg(QIODevice &device, QWidget &panel, const QString &caption)
{
    const QSize size = plotPictureSize(panel);
    QSvgGenerator svg;
    svg.setOutputDevice(&device);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(panel.window()->windowTitle());
    svg.setDescription(caption);
    QPainter painter(&svg);
    paintPlotPicture(painter, panel, caption);
}
