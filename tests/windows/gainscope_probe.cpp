// gainscope_probe [close]: finds the running Gainscope window and prints its
// state, one "name=value" line each, texts in double quotes:
//   client=673x465  focus=GraphPanel  boost_text="3.0 "  limit_text=" 0.96"
//   boost_position=180  limit_position=54  auto=checked  style=linear  draws=1
//   frame=toolwindow,fixed,close  origin=175,159 (the client area's on the screen)
// With "close" it asks the window to close instead. Exits 2 when no window
// is found.
#include "resource.h"

#include <windows.h>

#include <commctrl.h>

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

} // namespace

int main(int argc, char **argv)
{
    HWND window = FindWindowW(GAINSCOPE_WINDOW_CLASS, GAINSCOPE_CAPTION);
    if (!window)
        return 2;
    if (argc > 1 && std::strcmp(argv[1], "close") == 0)
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;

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
