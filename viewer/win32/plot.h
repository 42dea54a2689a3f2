// plot.h - the plot of the four curves, drawn with GDI into its bitmap.
//
// The plot is drawn at the window's density: at 96 dpi one bitmap pixel per
// plot pixel, at dpi d about d / 96 device pixels per plot pixel, every point
// of the geometry mapped through that ratio.
#pragma once

#include "curves.h"
#include "geometry.h"
#include "plotstyle.h"

#include <windows.h>

#include <cstdint>

// A colour of the plot style as GDI takes it.
constexpr COLORREF colourRef(PlotColour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

// Plot pixels a side.
constexpr int kPlotSize = 401;

// Device pixels a side of the plot at dpi: 401 at 96, 401 x dpi / 96
// rounded up at any other.
int plotDeviceSize(UINT dpi);

// The plot's bitmap at dpi: a DIB section (dib.h) of plotDeviceSize(dpi)
// pixels a side; bits as newDib's.
HBITMAP newPlotBitmap(std::uint32_t **bits = nullptr, UINT dpi = USER_DEFAULT_SCREEN_DPI);

// Draws the whole plot for the settings and style into hdc, a memory DC
// that holds a plot bitmap of the same dpi. Nothing of the previous picture
// survives, and the DC's pen, brush, mode and colours are left as they were.
void drawPlot(HDC hdc, const CurveSettings &settings, DisplayStyle style,
              UINT dpi = USER_DEFAULT_SCREEN_DPI);

// Where a line of the plot lies at dpi. A line w plot pixels wide gets
// width(w) device pixels, whole ones, so that it keeps its width along its
// length. At 96 dpi a line of odd width covers the pixels right of and below
// its points and one of even width lies centred on them; the device points
// keep that.
struct PlotScale {
    UINT dpi;

    int width(int plotWidth) const;
    // The first device pixel of plot coordinate v (v times dpi / 96).
    int start(int v) const;
    // The device point GDI draws a line of plotWidth through for v.
    int point(int v, int plotWidth) const;
};
