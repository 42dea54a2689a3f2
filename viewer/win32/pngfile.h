// pngfile.h - a bitmap as a PNG file, through the Windows Imaging Component.
#pragma once

#include <windows.h>

// Writes the bitmap to path as a PNG of 24-bit colour, dpi dots per inch;
// the HRESULT of the first step that failed, or S_OK. Needs COM.
HRESULT writePng(HBITMAP bitmap, UINT dpi, const wchar_t *path);
