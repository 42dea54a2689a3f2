#include "layout.h"

#include "plot.h"
#include "resource.h"

#include <commctrl.h>

#include <string_view>

const wchar_t kPanelClass[] = L"GainscopeGraphPanel";

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kSlider = kChild | WS_TABSTOP | WS_GROUP | TBS_VERT | TBS_AUTOTICKS | TBS_FIXEDLENGTH;
// Static texts show one line, never taken for access keys.
constexpr DWORD kText = kChild | WS_GROUP | SS_NOPREFIX;

// Each label comes right before its slider: its access key moves the focus
// to the next tab stop, the slider. The radio buttons' group starts at the
// first button; the check box and the texts after it start groups of their
// own, so the arrow keys stay among the two buttons. The panel, created
// last, is no tab stop: Tab from it goes to the first slider.
const ControlLayout kControls[] = {
    {IDC_BOOSTLABEL, WC_STATICW, L"&Boost factor", kChild | SS_CENTER, 0, 512, 8, 73, 17},
    {IDC_BOOSTTRACKBAR, TRACKBAR_CLASSW, nullptr, kSlider | TBS_LEFT, 0, 560, 32, 25, 353},
    {IDC_LIMITLABEL, WC_STATICW, L"&Limit factor", kChild | SS_CENTER, 0, 592, 8, 73, 17},
    {IDC_LIMITTRACKBAR, TRACKBAR_CLASSW, nullptr, kSlider | TBS_RIGHT, 0, 592, 32, 25, 353},
    {IDC_DSTRADIOGROUP, WC_BUTTONW, L" Display style ", kChild | WS_GROUP | BS_GROUPBOX, 0, 512, 416, 153, 41},
    {IDC_DSTLINEAR, WC_BUTTONW, L"l&inear", kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 520, 432, 66, 17},
    {IDC_DSTLOGARITHMIC, WC_BUTTONW, L"l&ogarithmic", kChild | BS_AUTORADIOBUTTON, 0, 592, 432, 70, 17},
    // A plain three-state box: the window moves the state itself, in the
    // order checked, unchecked, grayed, which is not the order of
    // BS_AUTO3STATE.
    {IDC_AUTOCHECKBOX, WC_BUTTONW, L"Apply &AutoLimit with boost", kChild | WS_GROUP | WS_TABSTOP | BS_3STATE, 0, 512, 392, 153, 17},
    {IDC_BOOSTMAXSTATICTEXT, WC_STATICW, nullptr, kText | SS_RIGHT, 0, 512, 32, 41, 17},
    {IDC_BOOSTVALSTATICTEXT, WC_STATICW, nullptr, kText | SS_RIGHT, WS_EX_STATICEDGE, 512, 200, 41, 17},
    {IDC_BOOSTMINSTATICTEXT, WC_STATICW, nullptr, kText | SS_RIGHT, 0, 512, 368, 41, 17},
    {IDC_LIMITMAXSTATICTEXT, WC_STATICW, nullptr, kText | SS_LEFT, 0, 624, 32, 41, 17},
    {IDC_LIMITVALSTATICTEXT, WC_STATICW, nullptr, kText | SS_LEFT, WS_EX_STATICEDGE, 624, 200, 41, 17},
    {IDC_LIMITMINSTATICTEXT, WC_STATICW, nullptr, kText | SS_LEFT, 0, 624, 368, 41, 17},
    // A 2-pixel sunken edge; the panel draws its bevels inside it.
    {IDC_GRAPHPANEL, kPanelClass, nullptr, kChild | WS_GROUP, WS_EX_CLIENTEDGE, 8, 8, 497, 449},
};

constexpr COLORREF kAxisLabel = colourRef(kAxisLabelColour);

// In the panel's client area; the legend follows the plot's drawing order.
const PanelLabel kLabels[] = {
    {L"TriSin", 384, 352, 53, 13, colourRef(kLegendColours[0]), false, DT_RIGHT, LegendLabels}, // Label1
    {L"Ostrel", 384, 368, 53, 13, colourRef(kLegendColours[1]), true, DT_RIGHT, LegendLabels}, // OstrelLabel
    {L"Vaskor", 384, 384, 53, 13, colourRef(kLegendColours[2]), true, DT_RIGHT, LegendLabels}, // VaskorLabel
    {L"Mirell", 384, 400, 53, 13, colourRef(kLegendColours[3]), true, DT_RIGHT, LegendLabels}, // MirellLabel
    {L"0%", 32, 424, 37, 13, kAxisLabel, false, DT_CENTER, LinearLabels}, // LinXMinLabel
    {L"50%", 232, 424, 37, 13, kAxisLabel, false, DT_CENTER, LinearLabels}, // LinXMedLabel
    {L"100%", 424, 424, 37, 13, kAxisLabel, false, DT_CENTER, LinearLabels}, // LinXMaxLabel
    {L"100%", 8, 24, 37, 13, kAxisLabel, false, DT_RIGHT, LinearLabels}, // LinYMaxLabel
    {L"50%", 8, 216, 37, 13, kAxisLabel, false, DT_RIGHT, LinearLabels}, // LinYMedLabel
    {L"0%", 8, 408, 37, 13, kAxisLabel, false, DT_RIGHT, LinearLabels}, // LinYMinLabel
    {L"-40 dB", 32, 8, 37, 13, kAxisLabel, false, DT_CENTER, LogarithmicLabels}, // LogXMinLabel
    {L"-20 dB", 232, 8, 37, 13, kAxisLabel, false, DT_CENTER, LogarithmicLabels}, // LogXMedLabel
    {L"0 dB", 424, 8, 37, 13, kAxisLabel, false, DT_CENTER, LogarithmicLabels}, // LogXMaxLabel
    {L"0 dB", 448, 24, 37, 13, kAxisLabel, false, DT_LEFT, LogarithmicLabels}, // LogYMaxLabel
    {L"-20 dB", 448, 216, 37, 13, kAxisLabel, false, DT_LEFT, LogarithmicLabels}, // LogYMedLabel
    {L"-40 dB", 448, 408, 37, 13, kAxisLabel, false, DT_LEFT, LogarithmicLabels}, // LogYMinLabel
};

} // namespace

int atDpi(int length, UINT dpi)
{
    return MulDiv(length, static_cast<int>(dpi), kLayoutDpi);
}

RECT atDpi(int left, int top, int width, int height, UINT dpi)
{
    const int x = atDpi(left, dpi), y = atDpi(top, dpi);
    return {x, y, x + atDpi(width, dpi), y + atDpi(height, dpi)};
}

RECT graphImageRect(UINT dpi)
{
    const int x = atDpi(kGraphImageRect.left, dpi), y = atDpi(kGraphImageRect.top, dpi);
    return {x, y, x + plotDeviceSize(dpi), y + plotDeviceSize(dpi)};
}

std::span<const ControlLayout> mainFormControls() { return kControls; }
std::span<const PanelLabel> panelLabels() { return kLabels; }

std::vector<std::string> legendCaptions()
{
    std::vector<std::string> captions;
    for (const PanelLabel &label : kLabels)
        if (label.group == LegendLabels) {
            const std::wstring_view text = label.text;
            captions.emplace_back(text.begin(), text.end()); // the captions are ASCII
        }
    return captions;
}
