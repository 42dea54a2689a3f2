// plotpicture.h - the plot panel as a picture to copy or save: the panel as
// the window shows it (plot, grid, legend, axis labels) and one caption line
// below it that names the settings.
#pragma once

#include <QImage>
#include <QSize>

class QIODevice;
class QPainter;
class QString;
class QWidget;

// The picture's size in device-independent pixels.
QSize plotPictureSize(const QWidget &panel);

// Paints the picture at the painter's origin; PNG and SVG both come from here.
void paintPlotPicture(QPainter &painter, QWidget &panel, const QString &caption);

// The picture at a device pixel ratio; at the window's ratio the plot's
// pixels are those of its bitmap.
QImage plotPictureImage(QWidget &panel, const QString &caption, qreal ratio);

// The picture as an SVG drawing written to device.
void writePlotPictureSvg(QIODevice &device, QWidget &panel, const QString &caption);
