// Gainscope for Windows: the curve viewer's one window and its event loop.
#include "mainwindow.h"
#include "resource.h"

#include <commctrl.h>
#include <objbase.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    // The accessible objects the window gives screen readers are COM objects.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!registerMainFormClasses(instance))
        return 1;

    MainForm form;
    HWND hwnd = createMainForm(instance, form);
    if (!hwnd)
        return 1;
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_MAINFORM));
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    SetFocus(form.GraphPanel);

    // F5 works wherever the focus is; the dialog manager then gives the
    // window Tab, the arrow keys within the radio buttons and access keys.
    // It never sees plain characters, which it would take for access keys
    // too: those need Alt.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(hwnd, accelerators, &msg))
            continue;
        if (msg.message != WM_CHAR && IsDialogMessageW(hwnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CoUninitialize();
    return static_cast<int>(msg.wParam);
}
