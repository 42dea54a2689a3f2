// plot.h - the plot of the four curves, drawn into the plot bitmap.
#pragma once

#include "curves.h"

#include <windows.h>

// Display style: the selected index of DStRadioGroup.
enum DisplayStyle { LinearStyle = 0, LogarithmicStyle = 1 };

// Draws the whole plot for the settings into the width x height pixels at
// the origin of hdc, which holds the plot bitmap. For now the plot is the
// black background alone; grid, lines and curves come later.
void drawPlot(HDC hdc, int width, int height, const CurveSettings &settings, DisplayStyle style);
