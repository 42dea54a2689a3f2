// windowrecord.h - the record a window procedure keeps for its window:
// handed to CreateWindowEx as the creation parameter, kept in the window's
// GWLP_USERDATA from WM_NCCREATE on.
#pragma once

#include <windows.h>

// The window's record; null before WM_NCCREATE and for a window that keeps
// none.
template <typename Record>
Record *windowRecord(HWND window)
{
    return reinterpret_cast<Record *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// For WM_NCCREATE, whose lParam is given: keeps the creation parameter as
// the window's record, and returns it.
template <typename Record>
Record *keepWindowRecord(HWND window, LPARAM nccreate)
{
    auto *record = static_cast<Record *>(reinterpret_cast<const CREATESTRUCTW *>(nccreate)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    return record;
}
