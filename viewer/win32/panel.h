// panel.h - GraphPanel: the black panel that shows the plot and its labels.
#pragma once

#include <windows.h>

// The panel's window class; its windows take the MainForm as creation
// parameter.
bool registerPanelClass(HINSTANCE instance);
