#include "readouttip.h"

#include "accessible.h"
#include "description.h"
#include "layout.h"
#include "mainform.h"

#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr UINT_PTR kReadoutTool = 1;
// Below and right of the pointer, at 96 dpi, so that the tip never lies
// under it.
constexpr POINT kOffset = {2, 20};

TTTOOLINFOW readoutTool(const MainForm &form)
{
    TTTOOLINFOW tool = {};
    // The size every version of the common controls knows.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = form.GraphPanel;
    tool.uId = kReadoutTool;
    return tool;
}

std::wstring readoutText(const MainForm &form, POINT point)
{
    // The plot's columns are those of the 96-dpi plot.
    const RECT image = graphImageRect(form.dpi);
    const double column = (point.x - image.left) * static_cast<double>(kLayoutDpi) / form.dpi;
    const std::vector<std::string> captions = legendCaptions();
    const std::vector<std::string_view> views(captions.begin(), captions.end());
    return widen(columnReadoutString(form.settings, form.displayStyle, column, views));
}

void showReadout(MainForm &form, POINT point)
{
    std::wstring text = readoutText(form, point);
    TTTOOLINFOW tool = readoutTool(form);
    tool.lpszText = text.data();
    SendMessageW(form.readoutTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    POINT at = {point.x + atDpi(kOffset.x, form.dpi), point.y + atDpi(kOffset.y, form.dpi)};
    ClientToScreen(form.GraphPanel, &at);
    SendMessageW(form.readoutTip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    // Activating again shows the new text in a tip of its size.
    SendMessageW(form.readoutTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

} // namespace

HWND createReadoutTip(MainForm &form)
{
    form.readoutTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form.hwnd,
                                      nullptr, nullptr, nullptr);
    if (!form.readoutTip)
        return nullptr;
    TTTOOLINFOW tool = readoutTool(form);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
    tool.lpszText = const_cast<wchar_t *>(L"");
    SendMessageW(form.readoutTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    // A maximum width makes the tip break its text at each '\n'.
    SendMessageW(form.readoutTip, TTM_SETMAXTIPWIDTH, 0, SHRT_MAX);
    return form.readoutTip;
}

void readoutPointerMoved(MainForm &form, POINT point)
{
    const RECT image = graphImageRect(form.dpi);
    if (!PtInRect(&image, point)) {
        readoutPointerLeft(form);
        return;
    }
    if (!form.pointerOnPlot) {
        TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE, form.GraphPanel, 0};
        TrackMouseEvent(&leave);
    }
    form.pointerOnPlot = point;
    showReadout(form, point);
}

void readoutPointerLeft(MainForm &form)
{
    if (!form.pointerOnPlot)
        return;
    form.pointerOnPlot.reset();
    TTTOOLINFOW tool = readoutTool(form);
    SendMessageW(form.readoutTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void refreshReadout(MainForm &form)
{
    if (form.pointerOnPlot)
        showReadout(form, *form.pointerOnPlot);
}
