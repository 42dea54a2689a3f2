#include "mainwindow.h"

#include "accessible.h"
#include "accesskey.h"
#include "exportactions.h"
#include "fonts.h"
#include "layout.h"
#include "panel.h"
#include "plot.h"
#include "readouttip.h"
#include "resource.h"
#include "sliders.h"
#include "windowrecord.h"

#include <commctrl.h>
#include <oleacc.h>

namespace {

// A thin title bar with the close button only, fixed size; on the taskbar
// and in Alt+Tab all the same, which a tool window alone is not.
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;

// The check box's button state for each AutoLimitState.
constexpr WPARAM kButtonState[] = {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE};

// The window's size for its client area at dpi.
SIZE frameSize(UINT dpi)
{
    RECT frame = {0, 0, atDpi(kClientWidth, dpi), atDpi(kClientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// The slider's positions are the factor's steps (sliders.h).
void setUpSlider(HWND slider, const FactorRange &range, float start)
{
    SendMessageW(slider, TBM_SETRANGE, FALSE, MAKELPARAM(range.minimumSteps, range.maximumSteps));
    SendMessageW(slider, TBM_SETTICFREQ, 10, 0);
    SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 2);
    SendMessageW(slider, TBM_SETPOS, TRUE, sliderPositionNear(range, start));
}

// The core's texts are ASCII.
void setText(HWND control, const std::string &text)
{
    SetWindowTextA(control, text.c_str());
}

// A slider as its factor: the value is the text shown beside it, without
// its padding, and the name is its label's caption.
AccessibleTexts sliderTexts(HWND slider)
{
    const MainForm *form = windowRecord<MainForm>(GetParent(slider));
    AccessibleTexts texts;
    texts.role = ROLE_SYSTEM_SLIDER;
    if (!form)
        return texts;
    const bool boost = slider == form->BoostTrackBar;
    const int labelId = boost ? IDC_BOOSTLABEL : IDC_LIMITLABEL;
    const std::string value = boost ? factorText(kBoostFactor, form->settings.BoostFactor)
                                    : factorText(kLimitFactor, form->settings.LimitFactor);
    for (const ControlLayout &c : mainFormControls())
        if (c.id == labelId)
            texts.name = withoutAccessKey(std::wstring_view(c.text));
    texts.value = widen(value);
    return texts;
}

LRESULT CALLBACK sliderSubclass(HWND slider, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR)
{
    LRESULT result;
    if (message == WM_GETOBJECT && answerGetObject(slider, wParam, lParam, sliderTexts, result))
        return result;
    return DefSubclassProc(slider, message, wParam, lParam);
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

HINSTANCE instanceOf(HWND hwnd)
{
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
}

// The program's icon in the sizes of the window's dpi, on its title bar
// (small) and in Alt+Tab (big).
void setIcons(MainForm &form)
{
    HICON old[] = {form.bigIcon, form.smallIcon};
    const auto load = [&](int width, int height) {
        return static_cast<HICON>(LoadImageW(instanceOf(form.hwnd), MAKEINTRESOURCEW(IDI_GAINSCOPE), IMAGE_ICON,
                                             GetSystemMetricsForDpi(width, form.dpi),
                                             GetSystemMetricsForDpi(height, form.dpi), LR_DEFAULTCOLOR));
    };
    form.bigIcon = load(SM_CXICON, SM_CYICON);
    form.smallIcon = load(SM_CXSMICON, SM_CYSMICON);
    SendMessageW(form.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(form.bigIcon));
    SendMessageW(form.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(form.smallIcon));
    for (HICON icon : old)
        if (icon)
            DestroyIcon(icon);
}

// The fonts, the controls' places and the plot's bitmap at the window's dpi.
bool applyDpi(MainForm &form)
{
    HFONT old[] = {form.font, form.boldFont};
    form.font = createFormFont(FW_NORMAL, form.dpi);
    form.boldFont = createFormFont(FW_BOLD, form.dpi);
    for (const ControlLayout &c : mainFormControls()) {
        HWND control = GetDlgItem(form.hwnd, c.id);
        const RECT box = atDpi(c.left, c.top, c.width, c.height, form.dpi);
        SetWindowPos(control, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(form.font), FALSE);
    }
    for (HWND slider : {form.BoostTrackBar, form.LimitTrackBar})
        SendMessageW(slider, TBM_SETTHUMBLENGTH, atDpi(kThumbLength, form.dpi), 0);
    for (HFONT font : old)
        if (font)
            DeleteObject(font);

    if (form.plotBitmap)
        DeleteObject(form.plotBitmap);
    form.plotBitmap = newPlotBitmap(nullptr, form.dpi);
    setIcons(form);
    return form.font && form.boldFont && form.plotBitmap;
}

// The window and its controls as designed. The start states are set by
// messages that notify no handler.
bool createControls(MainForm &form)
{
    for (const ControlLayout &c : mainFormControls()) {
        HWND control = CreateWindowExW(c.exStyle, c.className, c.text, c.style, 0, 0, 0, 0, form.hwnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                       instanceOf(form.hwnd), &form);
        if (!control)
            return false;
    }
    form.GraphPanel = GetDlgItem(form.hwnd, IDC_GRAPHPANEL);
    form.BoostTrackBar = GetDlgItem(form.hwnd, IDC_BOOSTTRACKBAR);
    form.LimitTrackBar = GetDlgItem(form.hwnd, IDC_LIMITTRACKBAR);
    form.BoostValStaticText = GetDlgItem(form.hwnd, IDC_BOOSTVALSTATICTEXT);
    form.LimitValStaticText = GetDlgItem(form.hwnd, IDC_LIMITVALSTATICTEXT);
    form.AutoCheckBox = GetDlgItem(form.hwnd, IDC_AUTOCHECKBOX);
    form.DStLinear = GetDlgItem(form.hwnd, IDC_DSTLINEAR);
    form.DStLogarithmic = GetDlgItem(form.hwnd, IDC_DSTLOGARITHMIC);

    setUpSlider(form.BoostTrackBar, kBoostFactor, form.settings.BoostFactor);
    setUpSlider(form.LimitTrackBar, kLimitFactor, form.settings.LimitFactor);
    // The ends' texts as the value texts show the factors there.
    setText(GetDlgItem(form.hwnd, IDC_BOOSTMAXSTATICTEXT),
            boostValueText(factorAt(kBoostFactor, kBoostFactor.maximumSteps)));
    setText(GetDlgItem(form.hwnd, IDC_BOOSTMINSTATICTEXT),
            boostValueText(factorAt(kBoostFactor, kBoostFactor.minimumSteps)));
    setText(GetDlgItem(form.hwnd, IDC_LIMITMAXSTATICTEXT),
            limitValueText(factorAt(kLimitFactor, kLimitFactor.maximumSteps)));
    setText(GetDlgItem(form.hwnd, IDC_LIMITMINSTATICTEXT),
            limitValueText(factorAt(kLimitFactor, kLimitFactor.minimumSteps)));
    setText(form.BoostValStaticText, boostValueText(form.settings.BoostFactor));
    setText(form.LimitValStaticText, limitValueText(form.settings.LimitFactor));
    for (HWND slider : {form.BoostTrackBar, form.LimitTrackBar})
        SetWindowSubclass(slider, sliderSubclass, 0, 0);
    SendMessageW(form.AutoCheckBox, BM_SETCHECK, kButtonState[form.settings.AutoLimit], 0);
    SendMessageW(form.displayStyle == LinearStyle ? form.DStLinear : form.DStLogarithmic,
                 BM_SETCHECK, BST_CHECKED, 0);
    addTooltip(form, form.AutoCheckBox, L"gray = for Vaskor's algo only (else scaled by Pi/2)");
    form.focus = form.GraphPanel;
    return createReadoutTip(form) != nullptr;
}

// The settings and style start as MainForm's defaults, the controls show
// them; everything else follows the window's dpi.
bool FormCreate(MainForm &form)
{
    form.dpi = GetDpiForWindow(form.hwnd);
    return applyDpi(form);
}

// The system moved the window to a monitor of another density: the window
// takes the place the system suggests, which WM_GETDPISCALEDSIZE made the
// exact size of the layout there.
void FormDpiChanged(MainForm &form, UINT dpi, const RECT &suggested)
{
    form.dpi = dpi;
    applyDpi(form);
    SetWindowPos(form.hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(form.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The factor a slider of the range stands for at its position.
float sliderValue(HWND slider, const FactorRange &range)
{
    return sliderFactor(range, static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)));
}

void BoostTrackBarChange(MainForm &form)
{
    form.settings.BoostFactor = sliderValue(form.BoostTrackBar, kBoostFactor);
    setText(form.BoostValStaticText, boostValueText(form.settings.BoostFactor));
    // The slider's accessible value is the factor: it changes only now.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, form.BoostTrackBar, OBJID_CLIENT, CHILDID_SELF);
    GraphActionExecute(form);
}

void LimitTrackBarChange(MainForm &form)
{
    form.settings.LimitFactor = sliderValue(form.LimitTrackBar, kLimitFactor);
    setText(form.LimitValStaticText, limitValueText(form.settings.LimitFactor));
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, form.LimitTrackBar, OBJID_CLIENT, CHILDID_SELF);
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
    refreshReadout(form);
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
    case IDM_COPYPICTURE:
        CopyActionExecute(form);
        break;
    case IDM_SAVEPICTURE:
        SavePictureActionExecute(form);
        break;
    case IDM_COPYVALUES:
        CopyValuesActionExecute(form);
        break;
    case IDM_SAVEVALUES:
        SaveValuesActionExecute(form);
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
    for (HWND slider : {form.BoostTrackBar, form.LimitTrackBar})
        RemoveWindowSubclass(slider, sliderSubclass, 0);
    DeleteObject(form.plotBitmap);
    DeleteObject(form.font);
    DeleteObject(form.boldFont);
    DestroyIcon(form.bigIcon);
    DestroyIcon(form.smallIcon);
}

LRESULT CALLBACK mainFormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MainForm *form = windowRecord<MainForm>(hwnd);
    switch (message) {
    case WM_NCCREATE:
        form = keepWindowRecord<MainForm>(hwnd, lParam);
        form->hwnd = hwnd;
        break;
    case WM_CREATE:
        if (!createControls(*form) || !FormCreate(*form))
            return -1;
        return 0;
    case WM_GETDPISCALEDSIZE:
        *reinterpret_cast<SIZE *>(lParam) = frameSize(static_cast<UINT>(wParam));
        return TRUE;
    case WM_DPICHANGED:
        FormDpiChanged(*form, HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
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
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_GAINSCOPE));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = GAINSCOPE_WINDOW_CLASS;
    return RegisterClassExW(&wc) != 0 && registerPanelClass(instance);
}

// The window starts at the middle of the primary screen, so that it takes
// that monitor's dpi, and is then sized for it and centred.
HWND createMainForm(HINSTANCE instance, MainForm &form)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    HWND hwnd = CreateWindowExW(kExStyle, GAINSCOPE_WINDOW_CLASS, GAINSCOPE_CAPTION, kStyle,
                                screenWidth / 2, screenHeight / 2, 0, 0, nullptr, nullptr, instance, &form);
    if (!hwnd)
        return nullptr;
    const SIZE size = frameSize(form.dpi);
    SetWindowPos(hwnd, nullptr, (screenWidth - size.cx) / 2, (screenHeight - size.cy) / 2, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return hwnd;
}

void GraphActionExecute(MainForm &form)
{
    RECT image = graphImageRect(form.dpi);
    RedrawWindow(form.GraphPanel, &image, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    refreshReadout(form);
}
