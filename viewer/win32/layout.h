// layout.h - where the window's controls and the panel's labels stand, in
// pixels of the client areas at 96 dots per inch, and the same at the
// window's density.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

// One child window of the main window. The table's order is the order of
// creation, which is also the Tab order. The static texts beside the sliders
// have none here: the window writes the factors into them (sliders.h).
struct ControlLayout {
    int id;
    const wchar_t *className;
    const wchar_t *text;
    DWORD style;
    DWORD exStyle;
    int left, top, width, height;
};

// Which display style shows a panel label: the legend shows in both.
enum LabelGroup { LegendLabels, LinearLabels, LogarithmicLabels };

// A label drawn by the panel itself, without a fill of its own, over the
// black panel or the plot.
struct PanelLabel {
    const wchar_t *text;
    int left, top, width, height;
    COLORREF colour;
    bool bold;
    UINT align; // DT_LEFT, DT_CENTER or DT_RIGHT
    LabelGroup group;
};

extern const wchar_t kPanelClass[];

// The density of every length below; at another the window scales each one
// by dpi / 96.
inline constexpr UINT kLayoutDpi = USER_DEFAULT_SCREEN_DPI;

// A length of the tables at dpi, to the nearest whole pixel.
int atDpi(int length, UINT dpi);
// A box of the tables at dpi: its place and its size scaled each on its own,
// so that boxes of one size stay of one size.
RECT atDpi(int left, int top, int width, int height, UINT dpi);

// The main window's client area.
inline constexpr int kClientWidth = 673, kClientHeight = 465;

std::span<const ControlLayout> mainFormControls();
std::span<const PanelLabel> panelLabels();
// The legend's captions, top to bottom (the order of kLegendCurves), as the
// core's texts take them.
std::vector<std::string> legendCaptions();

// GraphImage: the plot's place in the panel's client area, and its size.
inline constexpr RECT kGraphImageRect = {46, 22, 46 + 401, 22 + 401};
// The same at dpi: the place scaled, the size the plot's bitmap has there.
RECT graphImageRect(UINT dpi);

// The sliders' thumbs, along them.
inline constexpr int kThumbLength = 14;
