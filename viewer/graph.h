// graph.h - the 401 x 401 plot of the four curves, drawn without a window.
#pragma once

#include "curves.h"
#include "geometry.h"

#include <QImage>
#include <QPainter>

constexpr int kGraphSize = 401;

// Draws the plot. It keeps the parts of the picture that do not depend on the
// factors, so a window owns one and calls draw() for every redraw.
class GraphPlot {
public:
    GraphPlot();

    // Draws the whole picture for the settings and style into image, a
    // 401 x 401 RGB image. Nothing of the previous picture survives.
    void draw(QImage &image, const CurveSettings &settings, DisplayStyle style);

    // The same, with the coloured curves combined with the pixels under them
    // through mergeMode. draw() uses a composition mode that gives the
    // bitwise OR of pen and pixel for the pens' pure colours, which is
    // faster than QPainter::RasterOp_SourceOrDestination itself.
    void draw(QImage &image, const CurveSettings &settings, DisplayStyle style,
              QPainter::CompositionMode mergeMode);

private:
    void copyBackground(QImage &image) const;

    // Black fill, dotted grid and identity line: the same for both styles.
    QImage m_background;
    // The one point buffer, refilled for each curve.
    CurvePoints m_points;
};
