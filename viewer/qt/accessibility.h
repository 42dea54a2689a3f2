// accessibility.h - what screen readers learn of Gainscope's window.
#pragma once

class QCheckBox;

// Installs, once per program, the accessible interfaces of the window, its
// three-state check box and its factor sliders.
void installAccessibleInterfaces();

// Has a three-state check box tell screen readers of every change of its
// state, as Qt alone does not.
void announceEveryCheckState(QCheckBox *box);
