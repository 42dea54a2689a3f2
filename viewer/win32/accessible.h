// accessible.h - what screen readers learn of a control beyond what the
// system's own accessible object tells of it.
#pragma once

#include <windows.h>

#include <string>

// The texts of a control's accessible object; an empty one is the system's.
struct AccessibleTexts {
    std::wstring name;
    std::wstring value;
    std::wstring description;
    LONG role = 0; // a ROLE_SYSTEM_ value, or 0 for the system's
};

// UTF-8 text as the accessible objects give it.
std::wstring widen(const std::string &text);

// Reads the texts afresh each time a client asks, so that they follow the
// control's state.
using AccessibleTextsOf = AccessibleTexts (*)(HWND control);

// Answers WM_GETOBJECT for the control: its client object is the system's
// standard one with the texts textsOf gives; every other object, and a
// failure, is left to DefWindowProc (or the control's own procedure, the
// caller's fallback).
bool answerGetObject(HWND control, WPARAM wParam, LPARAM lParam, AccessibleTextsOf textsOf,
                     LRESULT &result);
