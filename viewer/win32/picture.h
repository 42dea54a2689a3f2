// picture.h - the plot panel as a picture to copy or save: the panel as the
// window shows it (its edge, the plot, grid, legend and axis labels) and one
// caption line below it that names the settings, at the window's dpi.
#pragma once

#include <windows.h>

struct MainForm;

// The picture as a top-down 32-bit DIB section; null on failure.
HBITMAP newPlotPicture(MainForm &form);
