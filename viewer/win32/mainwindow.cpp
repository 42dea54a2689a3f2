#include "mainwindow.h"

#include "layout.h"
#include "panel.h"
#include "resource.h"
#include "valuetexts.h"

#include <commctrl.h>

namespace {

constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU; // close button only, fixed size
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
constexpr int kClientWidth = 673, kClientHeight = 465;

// The check box's button state for each AutoLimitState.
constexpr WPARAM kButtonState[] = {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE};

MainForm *formOf(HWND hwnd)
{
    return reinterpret_cast<MainForm *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// "MS Sans Serif", 8 point, at the screen's density; the system substitutes
// a font of its own where it has none of that name.
HFONT createFont(int weight)
{
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

void setUpSlider(HWND slider, int minimum, int maximum, int start)
{
    SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(minimum, maximum));
    SendMessageW(slider, TBM_SETTICFREQ, 10, 0);
    SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 2);
    SendMessageW(slider, TBM_SETTHUMBLENGTH, 14, 0);
    SendMessageW(slider, TBM_SETPOS, TRUE, start);
}

void addTooltip(MainForm &form, HWND control, const wchar_t *text)
{
    form.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   form.hwnd, nullptr, nullptr, nullptr);
    TTTOOLINFOW tool = {};
    // The size every version of the common controls knows.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form.hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t *>(text);
    SendMessageW(form.tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
}

// The window and its controls as designed. The start states are set by
// messages that notify no handler.
bool createControls(MainForm &form)
{
    form.font = createFont(FW_NORMAL);
    form.boldFont = createFont(FW_BOLD);
    auto *instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form.hwnd, GWLP_HINSTANCE));
    for (const ControlLayout &c : mainFormControls()) {
        HWND control = CreateWindowExW(c.exStyle, c.className, c.text, c.style, c.left, c.top,
                                       c.width, c.height, form.hwnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                       instance, &form);
        if (!control)
            return false;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(form.font), FALSE);
    }
    form.GraphPanel = GetDlgItem(form.hwnd, IDC_GRAPHPANEL);
    form.BoostTrackBar = GetDlgItem(form.hwnd, IDC_BOOSTTRACKBAR);
    form.LimitTrackBar = GetDlgItem(form.hwnd, IDC_LIMITTRACKBAR);
    form.BoostValStaticText = GetDlgItem(form.hwnd, IDC_BOOSTVALSTATICTEXT);
    form.LimitValStaticText = GetDlgItem(form.hwnd, IDC_LIMITVALSTATICTEXT);
    form.AutoCheckBox = GetDlgItem(form.hwnd, IDC_AUTOCHECKBOX);
    form.DStLinear = GetDlgItem(form.hwnd, IDC_DSTLINEAR);
    form.DStLogarithmic = GetDlgItem(form.hwnd, IDC_DSTLOGARITHMIC);

    setUpSlider(form.BoostTrackBar, kBoostMin, kBoostMax, kBoostStart);
    setUpSlider(form.LimitTrackBar, kLimitMin, kLimitMax, kLimitStart);
    SendMessageW(form.AutoCheckBox, BM_SETCHECK, kButtonState[form.settings.AutoLimit], 0);
    SendMessageW(form.displayStyle == LinearStyle ? form.DStLinear : form.DStLogarithmic,
                 BM_SETCHECK, BST_CHECKED, 0);
    addTooltip(form, form.AutoCheckBox, L"gray = for Vaskor's algo only (else scaled by Pi/2)");
    form.focus = form.GraphPanel;
    return true;
}

// The settings and style start as MainForm's defaults, the controls show them.
void FormCreate(MainForm &form)
{
    form.plotBitmap = newPlotBitmap();
}

// The factor a slider stands for, from its range and position.
float sliderValue(HWND slider, int stepsPerUnit)
{
    const int minimum = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
    const int maximum = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    return ::sliderFactor(minimum, maximum, position, stepsPerUnit);
}

void BoostTrackBarChange(MainForm &form)
{
    form.settings.BoostFactor = sliderValue(form.BoostTrackBar, kBoostStepsPerUnit);
    SetWindowTextA(form.BoostValStaticText, boostValueText(form.settings.BoostFactor).c_str());
    GraphActionExecute(form);
}

void LimitTrackBarChange(MainForm &form)
{
    form.settings.LimitFactor = sliderValue(form.LimitTrackBar, kLimitStepsPerUnit);
    SetWindowTextA(form.LimitValStaticText, limitValueText(form.settings.LimitFactor).c_str());
    GraphActionExecute(form);
}

// Checked, unchecked, grayed, checked again.
void AutoCheckBoxClick(MainForm &form)
{
    static constexpr AutoLimitState kNext[] = {
        /* cbUnchecked */ cbGrayed, /* cbChecked */ cbUnchecked, /* cbGrayed */ cbChecked};
    form.settings.AutoLimit = kNext[form.settings.AutoLimit];
    SendMessageW(form.AutoCheckBox, BM_SETCHECK, kButtonState[form.settings.AutoLimit], 0);
    GraphActionExecute(form);
}

// The labels follow the style when the panel paints; the repaint draws the
// plot in the new style.
void DStRadioGroupClick(MainForm &form)
{
    RedrawWindow(form.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Either radio button was clicked: only a change of the selection counts.
void DStButtonClick(MainForm &form)
{
    const DisplayStyle style =
        SendMessageW(form.DStLogarithmic, BM_GETCHECK, 0, 0) == BST_CHECKED ? LogarithmicStyle : LinearStyle;
    if (style == form.displayStyle)
        return;
    form.displayStyle = style;
    DStRadioGroupClick(form);
}

void onCommand(MainForm &form, int id, int code)
{
    switch (id) {
    case IDM_GRAPHACTION:
        GraphActionExecute(form);
        break;
    case IDC_AUTOCHECKBOX:
        if (code == BN_CLICKED)
            AutoCheckBoxClick(form);
        break;
    case IDC_DSTLINEAR:
    case IDC_DSTLOGARITHMIC:
        if (code == BN_CLICKED)
            DStButtonClick(form);
        break;
    }
}

void destroyForm(MainForm &form)
{
    RemovePropW(form.hwnd, GAINSCOPE_DRAWS_PROPERTY);
    DeleteObject(form.plotBitmap);
    DeleteObject(form.font);
    DeleteObject(form.boldFont);
}

LRESULT CALLBACK mainFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MainForm *form = formOf(hwnd);
    switch (message) {
    case WM_NCCREATE: {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lParam);
        form = static_cast<MainForm *>(create->lpCreateParams);
        form->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        break;
    }
    case WM_CREATE:
        if (!createControls(*form))
            return -1;
        FormCreate(*form);
        return 0;
    case WM_VSCROLL:
        // The sliders may report one movement several times (the end of a
        // drag too); each report is handled alike.
        if (reinterpret_cast<HWND>(lParam) == form->BoostTrackBar)
            BoostTrackBarChange(*form);
        else if (reinterpret_cast<HWND>(lParam) == form->LimitTrackBar)
            LimitTrackBarChange(*form);
        return 0;
    case WM_COMMAND:
        onCommand(*form, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NEXTDLGCTL: {
        // The dialog manager asks for this when a label's access key moves
        // the focus on; a window that is no dialog answers it itself.
        HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (next)
            SetFocus(next);
        return 0;
    }
    case WM_ACTIVATE:
        // Like a dialog, the window gives the focus back to the control that
        // had it; at start that is the panel.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                form->focus = focus;
        } else if (form->focus) {
            SetFocus(form->focus);
        }
        return 0;
    case WM_DESTROY:
        destroyForm(*form);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

bool registerMainFormClasses(HINSTANCE instance)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = mainFormProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = GAINSCOPE_WINDOW_CLASS;
    return RegisterClassExW(&wc) != 0 && registerPanelClass(instance);
}

HWND createMainForm(HINSTANCE instance, MainForm &form)
{
    RECT frame = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    return CreateWindowExW(kExStyle, GAINSCOPE_WINDOW_CLASS, GAINSCOPE_CAPTION, kStyle, x, y, width,
                           height, nullptr, nullptr, instance, &form);
}

void GraphActionExecute(MainForm &form)
{
    RECT image = kGraphImageRect;
    RedrawWindow(form.GraphPanel, &image, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
