// fonts.h - the window's fonts, at its density.
#pragma once

#include <windows.h>

// "MS Sans Serif", 8 point, at dpi, of the weight (FW_NORMAL, FW_BOLD); the
// system substitutes a font of its own where it has none of that name. The
// caller deletes it.
HFONT createFormFont(int weight, UINT dpi);
