// gainscope_window_settings.h - the settings and style a running Gainscope
// window draws with, read from its controls as the window reads them: the
// window sets them from the same controls as they change. For the probes.
#pragma once

#include "curves.h"
#include "geometry.h"
#include "resource.h"
#include "sliders.h"

#include <windows.h>

#include <commctrl.h>

// The factor a slider of the range stands for at its position.
inline float windowSliderFactor(HWND window, int id, const FactorRange &range)
{
    return sliderFactor(range, static_cast<int>(SendDlgItemMessageW(window, id, TBM_GETPOS, 0, 0)));
}

// False when the check box shows none of its three states.
inline bool readWindowSettings(HWND window, CurveSettings &settings, DisplayStyle &style)
{
    settings.BoostFactor = windowSliderFactor(window, IDC_BOOSTTRACKBAR, kBoostFactor);
    settings.LimitFactor = windowSliderFactor(window, IDC_LIMITTRACKBAR, kLimitFactor);
    switch (SendDlgItemMessageW(window, IDC_AUTOCHECKBOX, BM_GETCHECK, 0, 0)) {
    case BST_UNCHECKED: settings.AutoLimit = cbUnchecked; break;
    case BST_CHECKED: settings.AutoLimit = cbChecked; break;
    case BST_INDETERMINATE: settings.AutoLimit = cbGrayed; break;
    default: return false;
    }
    style = SendDlgItemMessageW(window, IDC_DSTLOGARITHMIC, BM_GETCHECK, 0, 0) == BST_CHECKED
                ? LogarithmicStyle
                : LinearStyle;
    return true;
}
