#include "picture.h"

#include "accessible.h"
#include "dib.h"
#include "layout.h"
#include "mainform.h"
#include "settingtexts.h"

#include <string>

namespace {

// Above and below the caption's text, at 96 dpi.
constexpr int kCaptionMargin = 4;

// The caption in the window's font and colours, on a strip of the window's
// face below the panel.
void drawCaption(HDC hdc, const MainForm &form, RECT strip)
{
    FillRect(hdc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    const std::wstring caption = widen(settingsCaption(form.settings, form.displayStyle));
    HGDIOBJ old = SelectObject(hdc, form.font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    InflateRect(&strip, -atDpi(kCaptionMargin, form.dpi), 0);
    DrawTextW(hdc, caption.c_str(), -1, &strip, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
}

} // namespace

HBITMAP newPlotPicture(MainForm &form)
{
    RECT panel;
    GetWindowRect(form.GraphPanel, &panel);
    const int width = panel.right - panel.left, panelHeight = panel.bottom - panel.top;

    HDC hdc = CreateCompatibleDC(nullptr);
    if (!hdc)
        return nullptr;
    TEXTMETRICW metrics = {};
    HGDIOBJ oldFont = SelectObject(hdc, form.font);
    GetTextMetricsW(hdc, &metrics);
    SelectObject(hdc, oldFont);
    const int captionHeight = metrics.tmHeight + 2 * atDpi(kCaptionMargin, form.dpi);

    HBITMAP picture = newDib(width, panelHeight + captionHeight);
    if (picture) {
        HGDIOBJ old = SelectObject(hdc, picture);
        // The panel's sunken edge as the system draws WS_EX_CLIENTEDGE, its
        // black background, and the panel drawing itself inside: WM_PRINT
        // would do all three on Windows, but Wine's draws no frame and does
        // not move the client area into it.
        RECT edge = {0, 0, width, panelHeight};
        DrawEdge(hdc, &edge, EDGE_SUNKEN, BF_RECT);
        POINT client = {0, 0};
        MapWindowPoints(form.GraphPanel, nullptr, &client, 1);
        RECT inside;
        GetClientRect(form.GraphPanel, &inside);
        OffsetRect(&inside, client.x - panel.left, client.y - panel.top);
        FillRect(hdc, &inside, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetViewportOrgEx(hdc, inside.left, inside.top, nullptr);
        SendMessageW(form.GraphPanel, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), PRF_CLIENT);
        SetViewportOrgEx(hdc, 0, 0, nullptr);
        drawCaption(hdc, form, {0, panelHeight, width, panelHeight + captionHeight});
        GdiFlush();
        SelectObject(hdc, old);
    }
    DeleteDC(hdc);
    return picture;
}
