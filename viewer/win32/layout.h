// layout.h - where the window's controls and the panel's labels stand, in
// pixels of the client areas at 96 dots per inch.
#pragma once

#include <windows.h>

#include <span>

// One child window of the main window. The table's order is the order of
// creation, which is also the Tab order.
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

std::span<const ControlLayout> mainFormControls();
std::span<const PanelLabel> panelLabels();

// GraphImage: the plot's place in the panel's client area, and its size.
inline constexpr RECT kGraphImageRect = {46, 22, 46 + 401, 22 + 401};

// The slider ranges and start positions.
inline constexpr int kBoostMin = 10, kBoostMax = 200, kBoostStart = 180, kBoostStepsPerUnit = 10;
inline constexpr int kLimitMin = 0, kLimitMax = 150, kLimitStart = 54, kLimitStepsPerUnit = 100;
