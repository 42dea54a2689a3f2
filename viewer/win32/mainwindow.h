// mainwindow.h - the one window: its classes, its creation and the redraw
// of its plot.
#pragma once

#include "mainform.h"

#include <windows.h>

// Registers the window classes of the main window and its panel.
bool registerMainFormClasses(HINSTANCE instance);

// Creates the main window for the record, centred on the screen, hidden.
HWND createMainForm(HINSTANCE instance, MainForm &form);

// GraphAction: redraws the plot now, before returning.
void GraphActionExecute(MainForm &form);
