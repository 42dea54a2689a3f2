/*
 * Creates the 32-bit bitmap for the plot and paints the whole picture into a device context in
 * layers. Black ground and dotted grid come first, then the silver lines and curve, then three
 * coloured curves merged over them. Point coordinates come from the curve and gain line helpers,
 * and one pen handle is handed from layer to layer.
 */
#include "plot.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kSilver = RGB(192, 192, 192);

POINT toPoint(PlotPoint p)
{
    return {p.x, p.y};
}

void line(HDC hdc, PlotPoint from, PlotPoint to)
{
    MoveToEx(hdc, from.x, from.y, nullptr);
    LineTo(hdc, to.x, to.y);
}

void polyline(HDC hdc, const CurvePoints &points)
{
    POINT gdiPoints[kCurvePointCount];
    for (int i = 0; i < kCurvePointCount; ++i)
        gdiPoints[i] = toPoint(points[i]);
    Polyline(hdc, gdiPoints, kCurvePointCount);
}

// A pen of the plot; GDI keeps the last one selected until the next.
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

} // namespace

HBITMAP newPlotBitmap(std::uint32_t **bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPlotSize;
    info.bmiHeader.biHeight = -kPlotSize; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits)
        *bits = bitmap ? static_cast<std::uint32_t *>(pixels) : nullptr;
    return bitmap;
}

void drawPlot(HDC hdc, const CurveSettings &settings, DisplayStyle style)
{
    const int saved = SaveDC(hdc);
    HPEN pen = nullptr;

    // Black fill; the brush also fills the gaps of the dotted grid.
    const RECT all = {0, 0, kPlotSize, kPlotSize};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, kBlack);
    SetROP2(hdc, R2_COPYPEN);

    selectPen(hdc, pen, PS_DOT, 1, kGray);
    // Eleven lines each way, 40 pixels apart; the last, at 400, falls on the final row or column
    // of the 401-pixel bitmap.
    for (int k = 0; k <= 10; ++k) {
        line(hdc, {0, 40 * k}, {400, 40 * k});
        line(hdc, {40 * k, 0}, {40 * k, 400});
    }

    // Identity line, gain line, axis edges and TriSin in one silver pen.
    selectPen(hdc, pen, PS_SOLID, 1, kSilver);
    line(hdc, {0, 400}, {400, 0});
    const GainLine gain = gainLinePoints(settings, style);
    line(hdc, gain.from, gain.to);
    line(hdc, {0, 0}, style == LinearStyle ? PlotPoint{0, 400} : PlotPoint{400, 0});
    // Continues from the point where the edge above ended: along the bottom in linear style, down
    // the right side otherwise.
    LineTo(hdc, 400, 400);

    CurvePoints points;
    fillTriSinPoints(points, settings, style);
    polyline(hdc, points);

    // The coloured curves combine with everything under them.
    SetROP2(hdc, R2_MERGEPEN);
    const struct {
        CurveValues curve;
        COLORREF colour;
    } merged[] = {{tanhCurveValues, RGB(255, 0, 0)},
                  {arcTanCurveValues, RGB(0, 255, 0)},
                  {ratioCurveValues, RGB(0, 0, 255)}};
    // Merging ORs the colour bits, so red over silver gives (255, 192, 192) and red over green
    // gives yellow.
    for (const auto &m : merged) {
        selectPen(hdc, pen, PS_SOLID, 2, m.colour);
        fillCurvePoints(points, m.curve, settings, style);
        polyline(hdc, points);
    }

    // Restoring first puts the caller's pen back, which frees the last plot pen for deletion.
    RestoreDC(hdc, saved);
    DeleteObject(pen);
}
