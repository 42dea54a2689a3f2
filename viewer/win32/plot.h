// plot.h - the plot of the four curves, drawn with GDI into its bitmap.
#pragma once

#include "curves.h"
#include "geometry.h"

#include <windows.h>

#include <cstdint>

constexpr int kPlotSize = 401;

// The plot's bitmap: a 401 x 401 DIB section of 32 bits a pixel, rows from
// the top. If bits is given it receives the pixels, 0x00RRGGBB each, row
// after row; they stay valid until the bitmap is deleted. Null on failure.
HBITMAP newPlotBitmap(std::uint32_t **bits = nullptr);

// Draws the whole plot for the settings and style into hdc, a memory DC
// that holds a plot bitmap. Nothing of the previous picture survives, and
// the DC's pen, brush, mode and colours are left as they were.
void drawPlot(HDC hdc, const CurveSettings &settings, DisplayStyle style);
