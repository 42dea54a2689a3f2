// gainscope_probe [close | plot FILE | layout]: finds the running Gainscope
// window and prints its state, one "name=value" line each, texts in double
// quotes:
//   client=673x465  focus=GraphPanel  boost_text="3.0 "  limit_text=" 0.96"
//   boost_position=180  limit_position=54  auto=checked  style=linear  draws=1
//   frame=toolwindow,appwindow,fixed,close  dpi=96
//   origin=175,159 (the client area's on the screen)
// and what screen readers get through the system's accessibility interface:
//   boost_value="3.0"  limit_value="0.96"  boost_name="Boost factor"
//   panel_name="Transfer curves"  panel_description="Output at ..."
// With "close" it asks the window to close instead. With "plot FILE" it
// draws the plot the window's controls call for, turned into settings as the
// window turns them, at the window's dpi, into FILE (binary PPM) and prints
// where the plot stands on the screen, its size, the legend's box in it,
// corners included, and the boxes of the first axis label of each style on
// the screen:
//   plot=231,191  size=401  legend=338,330 390,390
//   linear_label=37x13+217+601  log_label=37x13+217+185
// With "layout" it checks the controls and the panel's labels at the
// window's dpi and prints "layout=ok", or one "layout: ..." line for each
// text cut off, control outside the client area or pair of controls that
// overlap.
// Exits 2 when no window is found.
#include "accesskey.h"
#include "fonts.h"
#include "gainscope_window_settings.h"
#include "layout.h"
#include "plot.h"
#include "resource.h"

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>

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

bool writePpm(const char *path, const std::uint32_t *bits, int side)
{
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", side, side);
    for (int i = 0; i < side * side; ++i) {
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
    if (!readWindowSettings(window, settings, style))
        return false;
    const UINT dpi = GetDpiForWindow(window);
    std::uint32_t *bits = nullptr;
    HBITMAP bitmap = newPlotBitmap(&bits, dpi);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!bitmap || !dc) {
        DeleteObject(bitmap);
        DeleteDC(dc);
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    drawPlot(dc, settings, style, dpi);
    GdiFlush(); // GDI may batch drawing; the bits are read directly
    const bool written = writePpm(path, bits, plotDeviceSize(dpi));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return written;
}

// The plot stands in the panel's client area, inside its sunken edge; the
// legend is the one label drawn over it.
void printPlotPlace(HWND window)
{
    const UINT dpi = GetDpiForWindow(window);
    const RECT image = graphImageRect(dpi);
    POINT plot = {image.left, image.top};
    ClientToScreen(GetDlgItem(window, IDC_GRAPHPANEL), &plot);
    std::printf("plot=%ld,%ld\n", plot.x, plot.y);
    std::printf("size=%d\n", plotDeviceSize(dpi));
    RECT legend = {};
    for (const PanelLabel &label : panelLabels()) {
        if (label.group != LegendLabels)
            continue;
        const RECT box = atDpi(label.left, label.top, label.width, label.height, dpi);
        UnionRect(&legend, &legend, &box);
    }
    // The first axis label of each style, on the screen: LinXMinLabel
    // stands below the plot, LogXMinLabel above it.
    for (LabelGroup group : {LinearLabels, LogarithmicLabels})
        for (const PanelLabel &label : panelLabels())
            if (label.group == group) {
                RECT box = atDpi(label.left, label.top, label.width, label.height, dpi);
                MapWindowPoints(GetDlgItem(window, IDC_GRAPHPANEL), nullptr, reinterpret_cast<POINT *>(&box), 2);
                std::printf("%s=%ldx%ld+%ld+%ld\n", group == LinearLabels ? "linear_label" : "log_label",
                            box.right - box.left, box.bottom - box.top, box.left, box.top);
                break;
            }
    OffsetRect(&legend, -image.left, -image.top);
    std::printf("legend=%ld,%ld %ld,%ld\n", legend.left, legend.top, legend.right - 1, legend.bottom - 1);
}

// The width of a caption as drawn, without its access key's mark.
int textWidth(HDC dc, HFONT font, std::wstring_view caption)
{
    const std::wstring text = withoutAccessKey(caption);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

// Each text at least as wide as the window's font draws it, each control
// inside the client area, no two overlapping but the radio buttons inside
// their group box. A check box or radio button draws its box before its
// text, a check mark's width and a gap of a quarter of it.
int checkLayout(HWND window)
{
    const UINT dpi = GetDpiForWindow(window);
    HFONT font = createFormFont(FW_NORMAL, dpi);
    HFONT bold = createFormFont(FW_BOLD, dpi);
    HDC dc = GetDC(nullptr);
    int problems = 0;
    const auto problem = [&](const char *what, int id) {
        std::printf("layout: %s (control %d)\n", what, id);
        ++problems;
    };
    RECT clientArea;
    GetClientRect(window, &clientArea);
    const auto placeOf = [&](HWND control) {
        RECT box;
        GetWindowRect(control, &box);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&box), 2);
        return box;
    };
    const std::span<const ControlLayout> controls = mainFormControls();
    for (const ControlLayout &c : controls) {
        HWND control = GetDlgItem(window, c.id);
        const RECT box = placeOf(control);
        RECT inside;
        if (!IntersectRect(&inside, &box, &clientArea) || !EqualRect(&inside, &box))
            problem("outside the client area", c.id);
        const bool isButton = std::wcscmp(c.className, WC_BUTTONW) == 0;
        // The text the control shows: the table's, or the factor's the
        // window wrote.
        wchar_t shown[64] = {};
        if (GetWindowTextW(control, shown, static_cast<int>(std::size(shown))) > 0) {
            RECT client;
            GetClientRect(control, &client);
            const bool button = (c.style & BS_TYPEMASK) == BS_3STATE || (c.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
            const int check = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi);
            const int needed = textWidth(dc, font, shown) + (button && isButton ? check + check / 4 : 0);
            if (client.right < needed) {
                std::printf("layout: \"%ls\" needs %d pixels, has %ld\n", shown, needed, client.right);
                ++problems;
            }
        }
        for (const ControlLayout &other : controls) {
            if (&other <= &c)
                continue;
            const RECT otherBox = placeOf(GetDlgItem(window, other.id));
            RECT overlap;
            if (!IntersectRect(&overlap, &box, &otherBox))
                continue;
            const bool groupBox = isButton && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
            if (!groupBox || !EqualRect(&overlap, &otherBox))
                problem("overlaps a later control", c.id);
        }
    }
    for (const PanelLabel &label : panelLabels()) {
        const RECT box = atDpi(label.left, label.top, label.width, label.height, dpi);
        const int needed = textWidth(dc, label.bold ? bold : font, label.text);
        if (box.right - box.left < needed) {
            std::printf("layout: label \"%ls\" needs %d pixels, has %ld\n", label.text, needed, box.right - box.left);
            ++problems;
        }
    }
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    DeleteObject(bold);
    if (problems == 0)
        std::printf("layout=ok\n");
    return problems == 0 ? 0 : 1;
}

// A text of the control's accessible object, as a screen reader asks for it.
void printAccessible(HWND control, const char *name,
                     HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR *))
{
    IAccessible *object = nullptr;
    BSTR text = nullptr;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    // __uuidof, as Gainscope does: MinGW-w64's x64 oleacc import library
    // names IID_IAccessible as a function.
    if (SUCCEEDED(AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void **>(&object)))) {
        (object->*get)(self, &text);
        object->Release();
    }
    std::printf("%s=\"%ls\"\n", name, text ? text : L"");
    SysFreeString(text);
}

} // namespace

int main(int argc, char **argv)
{
    // Coordinates and fonts in the window's own pixels, at any dpi.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    HWND window = FindWindowW(GAINSCOPE_WINDOW_CLASS, GAINSCOPE_CAPTION);
    if (!window)
        return 2;
    if (argc > 1 && std::strcmp(argv[1], "layout") == 0)
        return checkLayout(window);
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
    std::printf("frame=%s%s,%s,%s%s%s\n", exStyle & WS_EX_TOOLWINDOW ? "toolwindow" : "window",
                exStyle & WS_EX_APPWINDOW ? ",appwindow" : "",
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
    std::printf("dpi=%u\n", GetDpiForWindow(window));
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        printAccessible(GetDlgItem(window, IDC_BOOSTTRACKBAR), "boost_value", &IAccessible::get_accValue);
        printAccessible(GetDlgItem(window, IDC_LIMITTRACKBAR), "limit_value", &IAccessible::get_accValue);
        printAccessible(GetDlgItem(window, IDC_BOOSTTRACKBAR), "boost_name", &IAccessible::get_accName);
        printAccessible(GetDlgItem(window, IDC_LIMITTRACKBAR), "limit_name", &IAccessible::get_accName);
        printAccessible(GetDlgItem(window, IDC_GRAPHPANEL), "panel_name", &IAccessible::get_accName);
        printAccessible(GetDlgItem(window, IDC_GRAPHPANEL), "panel_description",
                        &IAccessible::get_accDescription);
        CoUninitialize();
    }
    std::printf("draws=%lu\n",
                static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(GetPropW(window, GAINSCOPE_DRAWS_PROPERTY))));
    return 0;
}
