// gainscope_export_probe COMMAND: reads back what the running Gainscope
// window gave away, for gainscope_export_test.sh:
//   picture FILE   the clipboard's CF_DIB as FILE (binary PPM); prints
//                  picture=WxH and the panel's place on the screen,
//                  panel=WxH+X+Y
//   text FILE      the clipboard's CF_UNICODETEXT as FILE, in UTF-8
//   values FILE    the core's value table (curveValueTable) for the
//                  settings the window's controls show, as FILE
//   state          menu=open|closed (the window's popup menu), the plot's
//                  top left corner on the screen, plot=X,Y, and the readout
//                  tooltip's text: readout= and its lines, or readout=none
//                  while none shows, after the text of a message box that
//                  shows, message= (empty without one)
//   close          asks the window to close
//   menu EXE       the items of EXE's plot menu, one line each: the item's
//                  text, the key its text names, and the key of the
//                  accelerator that gives its command, split by "|"
// Exits 2 when no window is found, 1 when the clipboard holds no such data.
#include "gainscope_window_settings.h"
#include "layout.h"
#include "resource.h"
#include "valuetable.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string utf8(const std::wstring &text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

bool writeFile(const char *path, const std::string &bytes)
{
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return std::fclose(file) == 0;
}

// Any DIB the clipboard holds, drawn into 0x00RRGGBB pixels from the top.
int savePicture(HWND window, const char *path)
{
    if (!OpenClipboard(nullptr))
        return 1;
    HANDLE data = GetClipboardData(CF_DIB);
    const auto *info = data ? static_cast<const BITMAPINFO *>(GlobalLock(data)) : nullptr;
    if (!info) {
        CloseClipboard();
        return 1;
    }
    const BITMAPINFOHEADER &header = info->bmiHeader;
    const int width = header.biWidth, height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const BYTE *bits = reinterpret_cast<const BYTE *>(info) + header.biSize + header.biClrUsed * sizeof(RGBQUAD)
                       + (header.biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD) : 0);
    BITMAPINFO out = {};
    out.bmiHeader = {sizeof out.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &out, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, bits, info, DIB_RGB_COLORS);
    GdiFlush();
    GlobalUnlock(data);
    CloseClipboard();
    std::string ppm = "P6\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
    const auto *p = static_cast<const std::uint32_t *>(pixels);
    for (int i = 0; i < width * height; ++i)
        ppm += {static_cast<char>(p[i] >> 16), static_cast<char>(p[i] >> 8), static_cast<char>(p[i])};
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    RECT panel;
    GetWindowRect(GetDlgItem(window, IDC_GRAPHPANEL), &panel);
    std::printf("picture=%dx%d\npanel=%ldx%ld+%ld+%ld\n", width, height, panel.right - panel.left,
                panel.bottom - panel.top, panel.left, panel.top);
    return writeFile(path, ppm) ? 0 : 1;
}

int saveText(const char *path)
{
    if (!OpenClipboard(nullptr))
        return 1;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto *text = data ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
    const std::string bytes = text ? utf8(text) : std::string();
    if (text)
        GlobalUnlock(data);
    CloseClipboard();
    return text && writeFile(path, bytes) ? 0 : 1;
}

// The values for the settings the window's controls show.
int saveValues(HWND window, const char *path)
{
    CurveSettings settings;
    DisplayStyle style;
    if (!readWindowSettings(window, settings, style))
        return 1;
    const std::vector<std::string> captions = legendCaptions();
    const std::vector<std::string_view> views(captions.begin(), captions.end());
    return writeFile(path, curveValueTable(settings, style, views)) ? 0 : 1;
}

struct Shown {
    DWORD thread;
    HWND menu = nullptr;
    HWND readout = nullptr;
    HWND dialog = nullptr;
};

BOOL CALLBACK findShown(HWND hwnd, LPARAM lParam)
{
    auto &shown = *reinterpret_cast<Shown *>(lParam);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (!IsWindowVisible(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != shown.thread)
        return TRUE;
    if (std::wcscmp(name, L"#32768") == 0)
        shown.menu = hwnd;
    else if (_wcsicmp(name, TOOLTIPS_CLASSW) == 0)
        shown.readout = hwnd;
    else if (std::wcscmp(name, L"#32770") == 0)
        shown.dialog = hwnd;
    return TRUE;
}

// A tooltip answers WM_GETTEXT with the text it shows.
int printState(HWND window)
{
    Shown shown{GetWindowThreadProcessId(window, nullptr)};
    EnumWindows(findShown, reinterpret_cast<LPARAM>(&shown));
    std::printf("menu=%s\n", shown.menu ? "open" : "closed");
    POINT plot = {graphImageRect(GetDpiForWindow(window)).left, graphImageRect(GetDpiForWindow(window)).top};
    ClientToScreen(GetDlgItem(window, IDC_GRAPHPANEL), &plot);
    std::printf("plot=%ld,%ld\n", plot.x, plot.y);
    wchar_t text[1024] = {};
    if (shown.readout)
        SendMessageW(shown.readout, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    // A message box's text is its static control 0xFFFF.
    wchar_t message[1024] = {};
    if (shown.dialog)
        GetDlgItemTextW(shown.dialog, 0xFFFF, message, 1024);
    std::printf("message=%s\n", utf8(message).c_str());
    std::printf("readout=%s\n", shown.readout ? ("\n" + utf8(text)).c_str() : "none");
    return 0;
}

// "ctrl+shift+C" for an accelerator; xdotool's names.
std::string keyName(const ACCEL &accel)
{
    std::string name;
    if (accel.fVirt & FCONTROL)
        name += "ctrl+";
    if (accel.fVirt & FSHIFT)
        name += "shift+";
    if (accel.fVirt & FALT)
        name += "alt+";
    return name + static_cast<char>(accel.key);
}

int printMenu(const char *exe)
{
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMENU menu = module ? LoadMenuW(module, MAKEINTRESOURCEW(IDR_PLOTMENU)) : nullptr;
    HACCEL table = module ? LoadAcceleratorsW(module, MAKEINTRESOURCEW(IDA_MAINFORM)) : nullptr;
    if (!menu || !table)
        return 1;
    std::vector<ACCEL> accels(CopyAcceleratorTableW(table, nullptr, 0));
    CopyAcceleratorTableW(table, accels.data(), static_cast<int>(accels.size()));
    HMENU popup = GetSubMenu(menu, 0);
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(popup, i, text, 128, MF_BYPOSITION);
        const UINT id = GetMenuItemID(popup, i);
        std::string line = utf8(text);
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            line[tab] = '|';
        if (id == 0 && line.empty())
            line = "-";
        for (const ACCEL &accel : accels)
            if (accel.cmd == id)
                line += '|' + keyName(accel);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc > 2 && std::strcmp(argv[1], "menu") == 0)
        return printMenu(argv[2]);
    HWND window = FindWindowW(GAINSCOPE_WINDOW_CLASS, GAINSCOPE_CAPTION);
    if (!window)
        return 2;
    if (argc > 2 && std::strcmp(argv[1], "picture") == 0)
        return savePicture(window, argv[2]);
    if (argc > 2 && std::strcmp(argv[1], "text") == 0)
        return saveText(argv[2]);
    if (argc > 2 && std::strcmp(argv[1], "values") == 0)
        return saveValues(window, argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "state") == 0)
        return printState(window);
    if (argc > 1 && std::strcmp(argv[1], "close") == 0)
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    return 1;
}
