// resource.h - identifiers of Gainscope's controls, commands and resources,
// shared by the program, its resource script and the tests.
#pragma once

// Control identifiers start above IDOK and IDCANCEL, so that the dialog
// manager's Enter and Esc handling clicks none of them.
#define IDC_GRAPHPANEL            1001
#define IDC_BOOSTLABEL            1002
#define IDC_LIMITLABEL            1003
#define IDC_BOOSTTRACKBAR         1004
#define IDC_LIMITTRACKBAR         1005
#define IDC_BOOSTMAXSTATICTEXT    1006
#define IDC_BOOSTVALSTATICTEXT    1007
#define IDC_BOOSTMINSTATICTEXT    1008
#define IDC_LIMITMAXSTATICTEXT    1009
#define IDC_LIMITVALSTATICTEXT    1010
#define IDC_LIMITMINSTATICTEXT    1011
#define IDC_AUTOCHECKBOX          1012
#define IDC_DSTRADIOGROUP         1013
#define IDC_DSTLINEAR             1014
#define IDC_DSTLOGARITHMIC        1015

// GraphAction: redraws the plot (F5).
#define IDM_GRAPHACTION           2001
// The plot's context menu, also the accelerators Ctrl+C, Ctrl+S,
// Ctrl+Shift+C and Ctrl+Shift+S.
#define IDM_COPYPICTURE           2002
#define IDM_SAVEPICTURE           2003
#define IDM_COPYVALUES            2004
#define IDM_SAVEVALUES            2005

#define IDA_MAINFORM              101
#define IDR_PLOTMENU              102
// The program's icon: the first icon group, which Explorer shows.
#define IDI_GAINSCOPE             1

// The window class and caption, by which the tests find the window too.
#define GAINSCOPE_WINDOW_CLASS    L"GainscopeMainForm"
#define GAINSCOPE_CAPTION         L"Gainscope"
// Window property counting the plot's redraws, read by the window test.
#define GAINSCOPE_DRAWS_PROPERTY  L"GainscopeDraws"
