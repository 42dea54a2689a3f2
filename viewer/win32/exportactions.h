// exportactions.h - the plot's picture and values, copied to the clipboard
// or saved to files: the commands of the plot's context menu and of their
// accelerators. Errors are told in a message box.
#pragma once

struct MainForm;

// The picture (newPlotPicture) as CF_DIB.
void CopyActionExecute(MainForm &form);
// The picture as a PNG file, the name asked for.
void SavePictureActionExecute(MainForm &form);
// The values (curveValueTable) as text.
void CopyValuesActionExecute(MainForm &form);
// The values as a UTF-8 CSV file, the name asked for.
void SaveValuesActionExecute(MainForm &form);
