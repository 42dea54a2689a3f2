/*
 * Loads the menu resource afresh on each call, hides the readout, then stays in the menu's own
 * loop until a command is picked or the menu is dismissed.
 */
#include "plotmenu.h"

#include "layout.h"
#include "mainform.h"
#include "readouttip.h"
#include "resource.h"

#include <windowsx.h>

void showPlotMenu(MainForm &form, LPARAM where)
{
    // The signed macros matter: screen coordinates are negative on a monitor left of the primary
    // one.
    POINT at = {GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    if (where == -1) {
        const RECT image = graphImageRect(form.dpi);
        at = {image.left, image.top};
        ClientToScreen(form.GraphPanel, &at);
    }
    auto *instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form.hwnd, GWLP_HINSTANCE));
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_PLOTMENU));
    if (!menu)
        return;
    // The menu stands where the readout would.
    readoutPointerLeft(form);
    TrackPopupMenuEx(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, form.hwnd,
                     nullptr);
    // Destroying the loaded menu frees its submenu too.
    DestroyMenu(menu);
}
