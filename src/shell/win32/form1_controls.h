#pragma once

// The main window's class name and the control IDs of its controls, which a program that drives
// the window (its tests) reaches them by. Go! is IDOK and Exit is IDCANCEL, so that Enter and Esc
// press them. The IDs of its dialogs are in dialog_ids.h.
#include "shell/win32/dialog_ids.h"

namespace orvantis::win32 {

inline constexpr const wchar_t* kWindowClass = L"OrvantisForm1";

enum ControlId : int {
    kButton1 = 1,  // IDOK: "Go!"
    kButton2 = 2,  // IDCANCEL: "Exit"
    kEdit1 = 101,
    kBitBtn1 = 102,
    kListBox2 = 103,
    kListBox1 = 104,
    kCheckBox1 = 105,
    kEdit2 = 106,
    kButton3 = 107,
    kButton4 = 108,    // "Preview"
    kButton5 = 109,    // "Undo last run"
    kCheckBox2 = 110,  // "Drop the old addresses kept for a transition"
    kLabel1 = 111,
    kLabel2 = 112,
    kLabel3 = 113,
    kLabel4 = 114,
    kStatusBar = 120,
};

}  // namespace orvantis::win32
