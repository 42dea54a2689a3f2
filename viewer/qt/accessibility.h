// accessibility.h - what screen readers learn of Gainscope's window.
#pragma once

// Installs, once per program, the accessible interfaces of the window, its
// three-state check box and its factor sliders.
void installAccessibleInterfaces();
