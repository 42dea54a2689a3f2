#include "panel.h"

#include "layout.h"
#include "mainwindow.h"
#include "resource.h"

namespace {

bool labelVisible(LabelGroup group, DisplayStyle style)
{
    switch (group) {
    case LinearLabels: return style == LinearStyle;
    case LogarithmicLabels: return style == LogarithmicStyle;
    default: return true;
    }
}

// A raised outer bevel and a lowered inner one, one pixel each, inside the
// panel's sunken edge.
void drawBevels(HDC hdc, RECT rc)
{
    DrawEdge(hdc, &rc, BDR_RAISEDINNER, BF_RECT);
    InflateRect(&rc, -1, -1);
    DrawEdge(hdc, &rc, BDR_SUNKENOUTER, BF_RECT);
}

// Every paint draws the plot afresh from the current state into the plot
// bitmap and shows it, so that a repaint after any change or after another
// window covered the panel shows the plot as it stands.
void showPlot(HDC hdc, MainForm &form)
{
    const int width = kGraphImageRect.right - kGraphImageRect.left;
    const int height = kGraphImageRect.bottom - kGraphImageRect.top;
    HDC plotDC = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(plotDC, form.plotBitmap);
    drawPlot(plotDC, form.settings, form.displayStyle);
    BitBlt(hdc, kGraphImageRect.left, kGraphImageRect.top, width, height, plotDC, 0, 0, SRCCOPY);
    SelectObject(plotDC, old);
    DeleteDC(plotDC);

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
        RECT box = {label.left, label.top, label.left + label.width, label.top + label.height};
        SelectObject(hdc, label.bold ? form.boldFont : form.font);
        SetTextColor(hdc, label.colour);
        DrawTextW(hdc, label.text, -1, &box, label.align | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(hdc, old);
}

LRESULT CALLBACK panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *form = reinterpret_cast<MainForm *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE: {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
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
        drawBevels(hdc, rc);
        if (form) {
            showPlot(hdc, *form);
            drawLabels(hdc, *form);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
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
