#include "panel.h"

#include "accessible.h"
#include "description.h"
#include "layout.h"
#include "mainform.h"
#include "plot.h"
#include "plotmenu.h"
#include "readouttip.h"
#include "resource.h"
#include "windowrecord.h"

#include <oleacc.h>
#include <windowsx.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// What screen readers call the panel, as the Qt build does.
constexpr wchar_t kGraphPanelName[] = L"Transfer curves";

bool labelVisible(LabelGroup group, DisplayStyle style)
{
    switch (group) {
    case LinearLabels: return style == LinearStyle;
    case LogarithmicLabels: return style == LogarithmicStyle;
    default: return true;
    }
}

// A raised outer bevel and a lowered inner one, one pixel each at 96 dpi,
// inside the panel's sunken edge.
void drawBevels(HDC hdc, RECT rc, UINT dpi)
{
    const int width = atDpi(1, dpi);
    for (UINT edge : {BDR_RAISEDINNER, BDR_SUNKENOUTER})
        for (int i = 0; i < width; ++i) {
            DrawEdge(hdc, &rc, edge, BF_RECT);
            InflateRect(&rc, -1, -1);
        }
}

// The plot's values in words, the legend's captions naming the curves.
std::wstring describePlot(const MainForm &form)
{
    const std::vector<std::string> captions = legendCaptions();
    const std::vector<std::string_view> views(captions.begin(), captions.end());
    return widen(plotDescriptionString(form.settings, form.displayStyle, views));
}

AccessibleTexts panelTexts(HWND panel)
{
    const MainForm *form = windowRecord<MainForm>(panel);
    AccessibleTexts texts;
    texts.name = kGraphPanelName;
    if (form)
        texts.description = form->plotDescription;
    return texts;
}

// Every paint draws the plot afresh from the current state into the plot
// bitmap and shows it, so that a repaint after any change or after another
// window covered the panel shows the plot as it stands.
void showPlot(HDC hdc, MainForm &form)
{
    const RECT image = graphImageRect(form.dpi);
    HDC plotDC = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(plotDC, form.plotBitmap);
    drawPlot(plotDC, form.settings, form.displayStyle, form.dpi);
    BitBlt(hdc, image.left, image.top, image.right - image.left, image.bottom - image.top, plotDC, 0, 0,
           SRCCOPY);
    SelectObject(plotDC, old);
    DeleteDC(plotDC);
}

// A paint on the screen: what screen readers hear of the plot follows it,
// and the window test counts it.
void notePlotShown(MainForm &form)
{
    std::wstring description = describePlot(form);
    if (description != form.plotDescription) {
        form.plotDescription = std::move(description);
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, form.GraphPanel, OBJID_CLIENT, CHILDID_SELF);
    }

    ++form.draws;
    SetPropW(form.hwnd, GAINSCOPE_DRAWS_PROPERTY, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(form.draws)));
}

// After the plot, so that the legend stands over it.
void drawLabels(HDC hdc, const MainForm &form)
{
    SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ old = SelectObject(hdc, form.font);
    for (const PanelLabel &label : panelLabels()) {
        if (!labelVisible(label.group, form.displayStyle))
            continue;
        RECT box = atDpi(label.left, label.top, label.width, label.height, form.dpi);
        SelectObject(hdc, label.bold ? form.boldFont : form.font);
        SetTextColor(hdc, label.colour);
        DrawTextW(hdc, label.text, -1, &box, label.align | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(hdc, old);
}

// The client area as the window shows it, on the screen and in the plot's
// picture alike.
void paintPanel(HDC hdc, RECT client, MainForm &form)
{
    drawBevels(hdc, client, form.dpi);
    showPlot(hdc, form);
    drawLabels(hdc, form);
}

LRESULT CALLBACK panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MainForm *form = windowRecord<MainForm>(hwnd);
    switch (message) {
    case WM_NCCREATE:
        keepWindowRecord<MainForm>(hwnd, lParam);
        break;
    case WM_GETOBJECT: {
        LRESULT result;
        if (answerGetObject(hwnd, wParam, lParam, panelTexts, result))
            return result;
        break;
    }
    case WM_GETDLGCODE:
        // The panel holds the start focus and ignores the keys: the arrows
        // must not move the focus through the dialog manager.
        return DLGC_WANTARROWS;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (form) {
            paintPanel(hdc, rc, *form);
            notePlotShown(*form);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        // The plot's picture: the panel as the screen shows it.
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (form)
            paintPanel(reinterpret_cast<HDC>(wParam), rc, *form);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (form)
            readoutPointerMoved(*form, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSELEAVE:
        if (form)
            readoutPointerLeft(*form);
        return 0;
    case WM_CONTEXTMENU:
        // A right click, Shift+F10 or the menu key with the panel focused.
        if (form)
            showPlotMenu(*form, lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

bool registerPanelClass(HINSTANCE instance)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = panelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kPanelClass;
    return RegisterClassExW(&wc) != 0;
}
