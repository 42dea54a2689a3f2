#include "plot.h"

void drawPlot(HDC hdc, int width, int height, const CurveSettings &, DisplayStyle)
{
    const RECT all = {0, 0, width, height};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
