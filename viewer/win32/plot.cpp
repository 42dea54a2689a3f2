#include "plot.h"

#include "dib.h"

#include <algorithm>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGray = colourRef(kGridColour);
constexpr COLORREF kSilver = colourRef(kSilverLineColour);

// Draws lines of one width through the scale.
struct Lines {
    HDC hdc;
    PlotScale scale;
    int plotWidth;

    POINT toPoint(PlotPoint p) const
    {
        return {scale.point(p.x, plotWidth), scale.point(p.y, plotWidth)};
    }
    void line(PlotPoint from, PlotPoint to) const
    {
        moveTo(from);
        lineTo(to);
    }
    void moveTo(PlotPoint p) const
    {
        const POINT d = toPoint(p);
        MoveToEx(hdc, d.x, d.y, nullptr);
    }
    void lineTo(PlotPoint p) const
    {
        const POINT d = toPoint(p);
        LineTo(hdc, d.x, d.y);
    }
    void polyline(const CurvePoints &points) const
    {
        POINT gdiPoints[kCurvePointCount];
        for (int i = 0; i < kCurvePointCount; ++i)
            gdiPoints[i] = toPoint(points[i]);
        Polyline(hdc, gdiPoints, kCurvePointCount);
    }
};

// A solid pen of the plot; GDI keeps the last one selected until the next.
void selectPen(HDC hdc, HPEN &current, int style, int width, COLORREF colour)
{
    // The new pen is selected before the old one is deleted, since GDI does not delete a pen still
    // selected into a DC.
    HPEN pen = CreatePen(style, width, colour);
    SelectObject(hdc, pen);
    if (current)
        DeleteObject(current);
    current = pen;
}

// The grid: at 96 dpi GDI's dotted pen, 1 pixel on and 2 off from the start
// of each line. Scaled, each dot is a whole number of device pixels and so
// is each period, the same all along the line; across, the dots cover the
// line's pixels as a solid line of the same width would.
void drawGrid(HDC hdc, HPEN &pen, PlotScale scale)
{
    if (scale.dpi == USER_DEFAULT_SCREEN_DPI) {
        selectPen(hdc, pen, PS_DOT, 1, kGray);
        const Lines grid{hdc, scale, 1};
        for (int k = 0; k < kGridLineCount; ++k) {
            grid.line({0, kGridStep * k}, {400, kGridStep * k});
            grid.line({kGridStep * k, 0}, {kGridStep * k, 400});
        }
        return;
    }
    const int dot = scale.width(1);
    const int period = std::max(dot + 1, scale.width(3));
    const int length = plotDeviceSize(scale.dpi);
    HBRUSH gray = CreateSolidBrush(kGray);
    for (int k = 0; k < kGridLineCount; ++k) {
        const int across = scale.start(kGridStep * k);
        for (int along = 0; along < length; along += period) {
            const RECT row = {along, across, along + dot, across + dot};
            const RECT column = {across, along, across + dot, along + dot};
            FillRect(hdc, &row, gray);
            FillRect(hdc, &column, gray);
        }
    }
    DeleteObject(gray);
}

} // namespace

int PlotScale::width(int plotWidth) const
{
    return std::max(1, MulDiv(plotWidth, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI));
}

int PlotScale::start(int v) const
{
    return MulDiv(v, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// GDI centres a pen of odd width on the point's pixel and one of even width
// on the corner above and left of it. An odd line lies on the device pixels
// of its plot pixel, from start(v) on; an even one on start(v), the plot
// pixel's corner.
int PlotScale::point(int v, int plotWidth) const
{
    return plotWidth % 2 ? start(v) + width(plotWidth) / 2 : start(v);
}

int plotDeviceSize(UINT dpi)
{
    const int scaled = kPlotSize * static_cast<int>(dpi);
    return (scaled + USER_DEFAULT_SCREEN_DPI - 1) / USER_DEFAULT_SCREEN_DPI;
}

HBITMAP newPlotBitmap(std::uint32_t **bits, UINT dpi)
{
    const int side = plotDeviceSize(dpi);
    return newDib(side, side, bits);
}

void drawPlot(HDC hdc, const CurveSettings &settings, DisplayStyle style, UINT dpi)
{
    const PlotScale scale{dpi};
    const int saved = SaveDC(hdc);
    HPEN pen = nullptr;

    // Black fill; the brush also fills the gaps of the dotted grid.
    const int side = plotDeviceSize(dpi);
    const RECT all = {0, 0, side, side};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, kBlack);
    SetROP2(hdc, R2_COPYPEN);

    drawGrid(hdc, pen, scale);

    // Identity line, gain line, axis edges and TriSin in one silver pen.
    selectPen(hdc, pen, PS_SOLID, scale.width(kSilverLineWidth), kSilver);
    const Lines silver{hdc, scale, kSilverLineWidth};
    silver.line({0, 400}, {400, 0});
    const GainLine gain = gainLinePoints(settings, style);
    silver.line(gain.from, gain.to);
    silver.line({0, 0}, axisCorner(style));
    silver.lineTo({400, 400});

    CurvePoints points;
    fillTriSinPoints(points, settings, style);
    silver.polyline(points);

    // The coloured curves combine with everything under them.
    SetROP2(hdc, R2_MERGEPEN);
    const Lines coloured{hdc, scale, kColouredCurveWidth};
    for (const ColouredCurve &curve : kColouredCurves) {
        selectPen(hdc, pen, PS_SOLID, scale.width(kColouredCurveWidth), colourRef(curve.colour));
        fillCurvePoints(points, curve.values, settings, style);
        coloured.polyline(points);
    }

    RestoreDC(hdc, saved);
    DeleteObject(pen);
}
