#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace orvantis::form {

// The main window's controls, as both faces make them: each with the name the window's layout
// gives it (which tests reach it by), what kind of control it is, its caption, and whether a
// run disables it. The table is in the order Tab goes through the window; each label stands
// before the control it names.
enum class ControlKind {
    Label,
    BookList,       // the address books, several selectable
    DefaultButton,  // pressed by Enter
    Button,
    LogList,  // the run's log, one line selectable
    FileBox,  // a read-only path or address, changed by the button beside it
    FolderButton,
    CheckBox,
};

struct ControlSpec {
    const char* name;
    ControlKind kind;
    const char* caption;  // "" for a control that shows none
    bool runControl;      // disabled while a run goes (FormView::EnableRunControls)
};

inline constexpr std::array<ControlSpec, 16> kControls{{
    {"Label1", ControlKind::Label, "Address Books:", false},
    {"ListBox2", ControlKind::BookList, "", false},
    {"Button1", ControlKind::DefaultButton, "Go!", true},
    {"Button4", ControlKind::Button, "Preview", true},
    {"Button5", ControlKind::Button, "Undo last run", true},
    {"Button2", ControlKind::Button, "Exit", false},
    {"Label2", ControlKind::Label, "Address Book Entries:", false},
    {"ListBox1", ControlKind::LogList, "", false},
    {"Label3", ControlKind::Label, "Search/Replace Instruction File:", false},
    {"Edit1", ControlKind::FileBox, "", false},
    {"BitBtn1", ControlKind::FolderButton, "...", true},
    {"Label4", ControlKind::Label, "Address Book Service:", false},
    {"Edit2", ControlKind::FileBox, "", false},
    {"Button3", ControlKind::Button, "Change...", true},
    {"CheckBox1", ControlKind::CheckBox, "Prompt on changes to eMail addresses", false},
    {"CheckBox2", ControlKind::CheckBox, "Drop the old addresses kept for a transition", false},
}};

// The position of the control named name in kControls.
[[nodiscard]] constexpr std::size_t ControlIndex(std::string_view name) {
    std::size_t index = 0;
    while (index < kControls.size() && kControls[index].name != name) ++index;
    return index;
}

// Whether the program's end disables the control (FormView::DisableAllControls): all but the
// labels and the log, which stays readable.
[[nodiscard]] constexpr bool DisabledAtEnd(const ControlSpec& control) {
    return control.kind != ControlKind::Label && control.kind != ControlKind::LogList;
}

// Whether Tab stops at the control.
[[nodiscard]] constexpr bool TakesFocus(const ControlSpec& control) {
    return control.kind != ControlKind::Label;
}

}  // namespace orvantis::form
