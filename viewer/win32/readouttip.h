// readouttip.h - the readout under the pointer: while it rests on the plot,
// a tooltip beside it gives the input level at its column and the four
// curves' outputs there, in the core's texts (columnReadoutString).
#pragma once

#include <windows.h>

struct MainForm;

// The readout's tooltip, a tracking one of the panel; null on failure.
HWND createReadoutTip(MainForm &form);

// The pointer moved to point of the panel's client area: over the plot the
// readout shows that column, elsewhere it hides.
void readoutPointerMoved(MainForm &form, POINT point);
void readoutPointerLeft(MainForm &form);

// The settings or the style changed: a readout that shows follows at once.
void refreshReadout(MainForm &form);
