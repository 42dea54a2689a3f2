// mainform.h - MainForm, the record of the one window: its controls, what
// it draws with and the settings it shows. The window and its panel keep it
// (windowrecord.h); the parts that act on the window take it.
#pragma once

#include "curves.h"
#include "geometry.h"

#include <windows.h>

#include <optional>
#include <string>

// Everything the window owns; one record per window.
struct MainForm {
    HWND hwnd = nullptr;
    HWND GraphPanel = nullptr;
    HWND BoostTrackBar = nullptr;
    HWND LimitTrackBar = nullptr;
    HWND BoostValStaticText = nullptr;
    HWND LimitValStaticText = nullptr;
    HWND AutoCheckBox = nullptr;
    HWND DStLinear = nullptr;
    HWND DStLogarithmic = nullptr;
    HWND tooltip = nullptr;
    // The readout under the pointer, and where the pointer rests on the
    // plot (the panel's client area), if it does.
    HWND readoutTip = nullptr;
    std::optional<POINT> pointerOnPlot;

    // The density of the window's monitor: the layout, the fonts, the
    // plot and the icons follow it.
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    HFONT font = nullptr;
    HFONT boldFont = nullptr;
    // GraphImage's picture at the window's dpi (newPlotBitmap).
    HBITMAP plotBitmap = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    // What the plot said in words when it was last drawn.
    std::wstring plotDescription;

    // The start settings: CurveSettings' defaults and kStartStyle.
    CurveSettings settings;
    DisplayStyle displayStyle = kStartStyle;
    // The control that had the focus when the window was last deactivated.
    HWND focus = nullptr;
    unsigned draws = 0;
};
