// gainscope_probe [close | plot FILE]: finds the running Gainscope window and
// prints its state, one "name=value" line each, texts in double quotes:
//   client=673x465  focus=GraphPanel  boost_text="3.0 "  limit_text=" 0.96"
//   boost_position=180  limit_position=54  auto=checked  style=linear  draws=1
//   frame=toolwindow,fixed,close  origin=175,159 (the client area's on the screen)
// With "close" it asks the window to close instead. With "plot FILE" it
// draws the plot the window's controls call for, turned into settings as the
// window turns them, into FILE (binary PPM) and prints where the plot stands
// on the screen and the legend's box in it, corners included:
//   plot=231,191  legend=338,330 390,390
// Exits 2 when no window is found.
#include "layout.h"
#include "plot.h"
#include "resource.h"
#include "valuetexts.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct ControlName {
    int id;
    const char *name;
};

const ControlName kNames[] = {
    {IDC_GRAPHPANEL, "GraphPanel"},
    {IDC_BOOSTTRACKBAR, "BoostTrackBar"},
    {IDC_LIMITTRACKBAR, "LimitTrackBar"},
    {IDC_DSTLINEAR, "DStLinear"},
    {IDC_DSTLOGARITHMIC, "DStLogarithmic"},
    {IDC_AUTOCHECKBOX, "AutoCheckBox"},
};

const char *focusName(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus)
        return "none";
    if (info.hwndFocus == window)
        return "MainForm";
    const int id = GetDlgCtrlID(info.hwndFocus);
    for (const ControlName &c : kNames)
        if (c.id == id)
            return c.name;
    return "other";
}

void printText(HWND window, const char *name, int id)
{
    char text[64] = {};
    GetDlgItemTextA(window, id, text, sizeof text);
    std::printf("%s=\"%s\"\n", name, text);
}

// The factor a slider stands for, from its range and position, as the
// window reads it.
float sliderValue(HWND window, int id, int stepsPerUnit)
{
    const int minimum = static_cast<int>(SendDlgItemMessageW(window, id, TBM_GETRANGEMIN, 0, 0));
    const int maximum = static_cast<int>(SendDlgItemMessageW(window, id, TBM_GETRANGEMAX, 0, 0));
    const int position = static_cast<int>(SendDlgItemMessageW(window, id, TBM_GETPOS, 0, 0));
    return sliderFactor(minimum, maximum, position, stepsPerUnit);
}

// The settings and style the window draws with, from its controls: the
// window sets them from the same controls as they change.
bool readSettings(HWND window, CurveSettings &settings, DisplayStyle &style)
{
    settings.BoostFactor = sliderValue(window, IDC_BOOSTTRACKBAR, kBoostStepsPerUnit);
    settings.LimitFactor = sliderValue(window, IDC_LIMITTRACKBAR, kLimitStepsPerUnit);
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

bool writePpm(const char *path, const std::uint32_t *bits)
{
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", kPlotSize, kPlotSize);
    for (int i = 0; i < kPlotSize * kPlotSize; ++i) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(bits[i] >> 16),
                                      static_cast<unsigned char>(bits[i] >> 8),
                                      static_cast<unsigned char>(bits[i])};
        std::fwrite(rgb, 1, sizeof rgb, file);
    }
    return std::fclose(file) == 0;
}

bool drawExpectedPlot(HWND window, const char *path)
{
    CurveSettings settings;
    DisplayStyle style;
    if (!readSettings(window, settings, style))
        return false;
    std::uint32_t *bits = nullptr;
    HBITMAP bitmap = newPlotBitmap(&bits);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!bitmap || !dc) {
        DeleteObject(bitmap);
        DeleteDC(dc);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    drawPlot(dc, settings, style);
    GdiFlush(); // GDI may batch drawing; the bits are read directly
    const bool written = writePpm(path, bits);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return written;
}

// The plot stands in the panel's client area, inside its sunken edge; the
// legend is the one label drawn over it.
void printPlotPlace(HWND window)
{
    POINT plot = {kGraphImageRect.left, kGraphImageRect.top};
    ClientToScreen(GetDlgItem(window, IDC_GRAPHPANEL), &plot);
    std::printf("plot=%ld,%ld\n", plot.x, plot.y);
    RECT legend = {};
    for (const PanelLabel &label : panelLabels()) {
        if (label.group != LegendLabels)
            continue;
        const RECT box = {label.left, label.top, label.left + label.width, label.top + label.height};
        UnionRect(&legend, &legend, &box);
    }
    OffsetRect(&legend, -kGraphImageRect.left, -kGraphImageRect.top);
    std::printf("legend=%ld,%ld %ld,%ld\n", legend.left, legend.top, legend.right - 1, legend.bottom - 1);
}

} // namespace

int main(int argc, char **argv)
{
    HWND window = FindWindowW(GAINSCOPE_WINDOW_CLASS, GAINSCOPE_CAPTION);
    if (!window)
        return 2;
    if (argc > 1 && std::strcmp(argv[1], "close") == 0)
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (argc > 2 && std::strcmp(argv[1], "plot") == 0) {
        if (!drawExpectedPlot(window, argv[2]))
            return 1;
        printPlotPlace(window);
        return 0;
    }

    RECT client;
    GetClientRect(window, &client);
    std::printf("client=%ldx%ld\n", client.right - client.left, client.bottom - client.top);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    std::printf("origin=%ld,%ld\n", origin.x, origin.y);
    // A fixed-size tool window with a close button only reads
    // "toolwindow,fixed,close"; any other frame adds what it has.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    std::printf("frame=%s,%s,%s%s%s\n", exStyle & WS_EX_TOOLWINDOW ? "toolwindow" : "window",
                style & WS_THICKFRAME ? "sizable" : "fixed", style & WS_SYSMENU ? "close" : "noclose",
                style & WS_MINIMIZEBOX ? ",minimize" : "", style & WS_MAXIMIZEBOX ? ",maximize" : "");
    std::printf("focus=%s\n", focusName(window));
    printText(window, "boost_text", IDC_BOOSTVALSTATICTEXT);
    printText(window, "limit_text", IDC_LIMITVALSTATICTEXT);
    std::printf("boost_position=%ld\n",
                static_cast<long>(SendDlgItemMessageW(window, IDC_BOOSTTRACKBAR, TBM_GETPOS, 0, 0)));
    std::printf("limit_position=%ld\n",
                static_cast<long>(SendDlgItemMessageW(window, IDC_LIMITTRACKBAR, TBM_GETPOS, 0, 0)));
    static const char *const kStates[] = {"unchecked", "checked", "grayed"};
    const LRESULT state = SendDlgItemMessageW(window, IDC_AUTOCHECKBOX, BM_GETCHECK, 0, 0);
    std::printf("auto=%s\n", state >= 0 && state <= 2 ? kStates[state] : "?");
    const bool logarithmic = SendDlgItemMessageW(window, IDC_DSTLOGARITHMIC, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const bool linear = SendDlgItemMessageW(window, IDC_DSTLINEAR, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("style=%s\n", linear == logarithmic ? "?" : linear ? "linear" : "logarithmic");
    std::printf("draws=%lu\n",
                static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(GetPropW(window, GAINSCOPE_DRAWS_PROPERTY))));
    return 0;
}
