// dib.h - the bitmaps the window draws into: DIB sections of 32 bits a
// pixel, rows from the top, whose pixels the program can read.
#pragma once

#include <windows.h>

#include <cstdint>

// A width x height DIB section. If bits is given it receives the pixels,
// 0x00RRGGBB each, row after row; they stay valid until the bitmap is
// deleted. Null on failure.
inline HBITMAP newDib(int width, int height, std::uint32_t **bits = nullptr)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits)
        *bits = bitmap ? static_cast<std::uint32_t *>(pixels) : nullptr;
    return bitmap;
}
