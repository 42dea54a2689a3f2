// graph.h - the 401 x 401 plot of the four curves, drawn without a window.
//
// The plot is drawn at the device pixel ratio of its image: at ratio 1 one
// image pixel per plot pixel, at ratio r about r x r image pixels per plot
// pixel, every point of the geometry mapped through r.
#pragma once

#include "curves.h"
#include "geometry.h"
#include "plotstyle.h"
#include "stamps.h"

#include <QImage>
#include <QLine>
#include <QPainter>

#include <array>
#include <vector>

constexpr int kGraphSize = 401;

// A colour of the plot style as Qt takes it.
QColor qColor(PlotColour colour);

// An image for the plot at a device pixel ratio: 401 x 401 pixels at 1,
// and at any ratio 401 x 401 device-independent pixels.
QImage newPlotImage(qreal ratio = 1.0);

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
PlotModes fastPlotModes(DisplayStyle style);

// Draws the plot. It keeps the parts of the picture that do not depend on the
// factors, so a window owns one and calls draw() for every redraw.
class GraphPlot {
public:
    GraphPlot();

    // Draws the whole picture for the settings and style into image, an RGB
    // image as newPlotImage() makes for the image's device pixel ratio.
    // Nothing of the previous picture survives.
    void draw(QImage &image, const CurveSettings &settings, DisplayStyle style);

    // The same, drawing in the given modes; draw() uses fastPlotModes().
    void draw(QImage &image, const CurveSettings &settings, DisplayStyle style,
              PlotModes modes);

private:
    void copyBackground(QImage &image, DisplayStyle style);
    // ORs, or draws in mode, the curve in m_points in a 2-pixel pen.
    void drawMerged(QImage &image, const QColor &colour, QPainter::CompositionMode mode);

    // Per style: black fill, dotted grid, identity line and axis edges, at
    // the ratio of the last image drawn.
    QImage m_backgrounds[2];
    // The one point buffer, refilled for each curve, and its points as
    // QPainter and the stamps take them.
    CurvePoints m_curve;
    std::array<QPoint, kCurvePointCount> m_points;
    // The pixels of the coloured curves' segments, by shape.
    SegmentStamps m_stamps;
    // The pixels of the last TriSin curve, per style.
    PolylineStamp m_triSins[2];
    // The segments of a curve left to QPainter.
    std::vector<QLine> m_painted;
};
