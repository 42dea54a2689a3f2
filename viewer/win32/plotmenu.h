// plotmenu.h - the plot's context menu (IDR_PLOTMENU): copy or save its
// picture or its values. Its commands go to the main window as WM_COMMAND.
#pragma once

#include <windows.h>

struct MainForm;

// Shows the menu for WM_CONTEXTMENU's lParam: at the pointer, or, from the
// keyboard (-1), at the plot's top left corner.
void showPlotMenu(MainForm &form, LPARAM where);
