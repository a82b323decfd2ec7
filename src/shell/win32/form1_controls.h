#pragma once

// The main window's class name and the control IDs of its controls, which a program that drives
// the window (its tests) reaches them by. Go! is IDOK and Exit is IDCANCEL, so that Enter and Esc
// press them. The IDs of its dialogs are in dialog_ids.h.
#include <string_view>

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

// The ID of each control of the form's table (form/form_controls.h), by its name.
struct NamedControlId {
    const char* name;
    ControlId id;
};
inline constexpr NamedControlId kControlIds[] = {
    {"Label1", kLabel1},       {"ListBox2", kListBox2}, {"Button1", kButton1},
    {"Button4", kButton4},     {"Button5", kButton5},   {"Button2", kButton2},
    {"Label2", kLabel2},       {"ListBox1", kListBox1}, {"Label3", kLabel3},
    {"Edit1", kEdit1},         {"BitBtn1", kBitBtn1},   {"Label4", kLabel4},
    {"Edit2", kEdit2},         {"Button3", kButton3},   {"CheckBox1", kCheckBox1},
    {"CheckBox2", kCheckBox2},
};

// The ID of the control named name; kStatusBar, which the table has not, for no control.
[[nodiscard]] constexpr ControlId IdOf(std::string_view name) {
    for (const NamedControlId& control : kControlIds) {
        if (control.name == name) return control.id;
    }
    return kStatusBar;
}

}  // namespace orvantis::win32
