// graph.h - the 401 x 401 plot of the four curves, drawn without a window.
#pragma once

#include "curves.h"

#include <QImage>

enum DisplayStyle { dsLinear = 0, dsLogarithmic = 1 };

constexpr int kGraphSize = 401;

// Draws the plot. It keeps the parts of the picture that do not depend on the
// factors, so a window owns one and calls draw() for every redraw.
class GraphPlot {
public:
    // Draws the whole picture for the settings and style into image, a
    // 401 x 401 RGB image. Nothing of the previous picture survives.
    void draw(QImage &image, const CurveSettings &settings, DisplayStyle style);
};
