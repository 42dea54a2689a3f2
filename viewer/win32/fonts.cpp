/*
 * Creates the form's font, converting its point size to pixels.
 */
#include "fonts.h"

HFONT createFormFont(int weight, UINT dpi)
{
    // Negative selects character height, not cell height: -11 at 96 dpi.
    const int height = -MulDiv(8, static_cast<int>(dpi), 72);
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}
