// graph.h - the 401 x 401 plot of the four curves, drawn without a window.
#pragma once

#include "curves.h"
#include "geometry.h"

#include <QImage>
#include <QPainter>

constexpr int kGraphSize = 401;

// How each of the plot's lines combines with the pixels under it.
struct PlotModes {
    QPainter::CompositionMode gainLine; // copy: the pixel takes the pen colour
    QPainter::CompositionMode triSin;   // copy
    QPainter::CompositionMode curves;   // merge: bitwise OR of pen and pixel
};

// The modes as they are defined: QPainter's normal mode and the OR.
constexpr PlotModes kExactPlotModes = {QPainter::CompositionMode_SourceOver,
                                       QPainter::CompositionMode_SourceOver,
                                       QPainter::RasterOp_SourceOrDestination};

// The modes draw() uses: the same pixels as kExactPlotModes, drawn faster.
PlotModes FastPlotModes(DisplayStyle style);

// Draws the plot. It keeps the parts of the picture that do not depend on the
// factors, so a window owns one and calls draw() for every redraw.
class GraphPlot {
public:
    GraphPlot();

    // Draws the whole picture for the settings and style into image, a
    // 401 x 401 RGB image. Nothing of the previous picture survives.
    void draw(QImage &image, const CurveSettings &settings, DisplayStyle style);

    // The same, drawing in the given modes; draw() uses FastPlotModes().
    void draw(QImage &image, const CurveSettings &settings, DisplayStyle style,
              PlotModes modes);

private:
    void copyBackground(QImage &image, DisplayStyle style) const;

    // Per style: black fill, dotted grid, identity line and axis edges.
    QImage m_backgrounds[2];
    // The one point buffer, refilled for each curve.
    CurvePoints m_points;
};
