// graph.h - the 401 x 401 plot of the four curves, drawn without a window.
#pragma once

#include "curves.h"

class QImage;

enum DisplayStyle { dsLinear = 0, dsLogarithmic = 1 };

constexpr int kGraphSize = 401;

// Draws the whole picture for the settings and style into image, which must
// be a 401 x 401 RGB image. Nothing of the previous picture survives.
void DrawGraph(QImage &image, const CurveSettings &settings, DisplayStyle style);
