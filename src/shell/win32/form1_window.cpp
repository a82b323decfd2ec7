#include "shell/win32/form1_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "base/windows/windows_text.h"
#include "form/form_controls.h"
#include "shell/win32/form1_controls.h"

namespace orvantis::win32 {

namespace {

using windows::Utf8;
using windows::Wide;

// Posted once the window first shows, so that start-up runs from the message loop.
constexpr UINT kActivateMessage = WM_APP + 1;
constexpr const wchar_t* kTitle = L"ORVANTIS";

// GetWindowTextW counts the terminator in the buffer size, hence the extra character: "abc" needs
// 4 and returns 3. The text is then cut to what was really copied, as the reported length may be
// larger.
std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A row that does not exist gives LB_ERR, which must be caught before it is used as a size; the
// result is then empty.
std::wstring ListText(HWND list, int row) {
    const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row),
                                          reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

UINT IconOf(form::MessageKind kind) {
    switch (kind) {
        case form::MessageKind::Error:
            return MB_ICONERROR;
        case form::MessageKind::Warning:
            return MB_ICONWARNING;
        case form::MessageKind::Information:
            return MB_ICONINFORMATION;
        case form::MessageKind::Confirmation:
            return MB_ICONQUESTION;
    }
    return MB_ICONINFORMATION;
}

void RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ::DefWindowProcW;  // replaced per window at WM_NCCREATE
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);
}

}  // namespace

Form1Window::Form1Window(HINSTANCE instance, form::FormEnvironment environment)
    : instance_(instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    if (!::GetClassInfoExW(instance, kWindowClass, &known)) RegisterWindowClass(instance);
    HDC screen = ::GetDC(nullptr);
    // 96 dots per inch is the unscaled size; at 144 the window becomes 680 * 144 / 96 = 1020 wide
    // and 540 * 144 / 96 = 810 high.
    dpi_ = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // The class starts with DefWindowProcW. Once the window exists, this object goes into its user
    // data and then Procedure takes over, so Procedure finds the object from its first message on.
    window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, kTitle,
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                ::MulDiv(680, dpi_, 96), ::MulDiv(540, dpi_, 96), nullptr, nullptr,
                                instance, nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    // The order matters: the controls need window_ as their parent, Layout moves controls that
    // exist, and the form is handed a window it can already call.
    CreateControls();
    Layout();
    form_ = std::make_unique<form::Form>(*this, std::move(environment));
}

Form1Window::~Form1Window() {
    // The form goes first, while the window it calls still exists. The font and the icon follow
    // the window, because its controls use them until they are destroyed.
    form_.reset();
    if (window_ != nullptr) ::DestroyWindow(window_);
    if (font_ != nullptr) ::DeleteObject(font_);
    if (folderIcon_ != nullptr) ::DestroyIcon(folderIcon_);
}

void Form1Window::CreateControls() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);
    const auto make = [this](const wchar_t* type, const wchar_t* text, DWORD style, int id,
                             DWORD extended = 0) {
        HWND control = ::CreateWindowExW(extended, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0,
                                         0, 0, window_, reinterpret_cast<HMENU>(std::intptr_t{id}),
                                         instance_, nullptr);
        if (font_ != nullptr)
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
        return control;
    };
    // The browse button shows the system's open folder (the fifth icon of shell32.dll where
    // the stock icon is not known), else "...".
    SHSTOCKICONINFO folder{};
    folder.cbSize = sizeof folder;
    if (SUCCEEDED(::SHGetStockIconInfo(SIID_FOLDEROPEN, SHGSI_ICON | SHGSI_SMALLICON, &folder)) &&
        folder.hIcon != nullptr) {
        folderIcon_ = folder.hIcon;
    } else {
        ::ExtractIconExW(L"shell32.dll", 4, nullptr, &folderIcon_, 1);
    }
    // Made in the table's order, which is the order Tab goes through the controls.
    for (const form::ControlSpec& spec : form::kControls) {
        const std::wstring caption = Wide(spec.caption);
        const int id = IdOf(spec.name);
        switch (spec.kind) {
            case form::ControlKind::Label:
                make(L"STATIC", caption.c_str(), 0, id);
                break;
            case form::ControlKind::BookList:
                make(L"LISTBOX", L"",
                     WS_TABSTOP | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                     id, WS_EX_CLIENTEDGE);
                break;
            case form::ControlKind::DefaultButton:
                make(L"BUTTON", caption.c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON, id);
                break;
            case form::ControlKind::Button:
                make(L"BUTTON", caption.c_str(), WS_TABSTOP | BS_PUSHBUTTON, id);
                break;
            case form::ControlKind::LogList:
                make(L"LISTBOX", L"",
                     WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, id,
                     WS_EX_CLIENTEDGE);
                break;
            case form::ControlKind::FileBox:
                // The button beside it is the way to another.
                make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, id, WS_EX_CLIENTEDGE);
                break;
            case form::ControlKind::FolderButton: {
                HWND browse =
                    make(L"BUTTON", caption.c_str(),
                         WS_TABSTOP | BS_PUSHBUTTON | (folderIcon_ != nullptr ? BS_ICON : 0), id);
                if (folderIcon_ != nullptr) {
                    ::SendMessageW(browse, BM_SETIMAGE, IMAGE_ICON,
                                   reinterpret_cast<LPARAM>(folderIcon_));
                }
                break;
            }
            case form::ControlKind::CheckBox:
                make(L"BUTTON", caption.c_str(), WS_TABSTOP | BS_AUTOCHECKBOX, id);
                break;
        }
    }
    // A text cut off at the window's edge (a run's summary) shows whole in the tooltip.
    make(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP | SBARS_TOOLTIPS, kStatusBar);
}

void Form1Window::Layout() {
    RECT client{};
    ::GetClientRect(window_, &client);
    HWND status = Control(kStatusBar);
    ::SendMessageW(status, WM_SIZE, 0, 0);
    RECT statusRect{};
    ::GetWindowRect(status, &statusRect);
    const auto scale = [this](int pixels) { return ::MulDiv(pixels, dpi_, 96); };
    const int margin = scale(8), gap = scale(6), label = scale(16), edit = scale(22);
    const int buttonWidth = scale(96), buttonHeight = scale(26), browse = scale(28);
    const int bottom = client.bottom - (statusRect.bottom - statusRect.top) - margin;
    const int right = client.right - margin - buttonWidth;
    const int width = std::max(right - gap - margin, scale(40));
    const auto place = [this](int id, int x, int y, int w, int h) {
        ::MoveWindow(Control(id), x, y, w, h, TRUE);
    };
    int y = margin;
    place(kLabel3, margin, y, width, label);
    y += label + gap / 2;
    place(kEdit1, margin, y, width, edit);
    place(kBitBtn1, right, y - (browse - edit) / 2, browse, browse);
    y += edit + gap;
    place(kLabel4, margin, y, width, label);
    y += label + gap / 2;
    place(kEdit2, margin, y, width, edit);
    place(kButton3, right, y - (buttonHeight - edit) / 2, buttonWidth, buttonHeight);
    y += edit + gap;
    place(kLabel1, margin, y, width, label);
    y += label + gap / 2;
    const int check = scale(20);
    const int lists = std::max(bottom - y - (label + gap / 2) - gap - 2 * check - gap, scale(60));
    const int books = lists / 5;
    place(kListBox2, margin, y, width, books);
    place(kButton1, right, y, buttonWidth, buttonHeight);
    place(kButton4, right, y + buttonHeight + gap / 2, buttonWidth, buttonHeight);
    place(kButton5, right, y + 2 * (buttonHeight + gap / 2), buttonWidth, buttonHeight);
    y += books + gap;
    place(kLabel2, margin, y, width, label);
    y += label + gap / 2;
    place(kListBox1, margin, y, width, lists - books);
    place(kButton2, right, y, buttonWidth, buttonHeight);
    y += lists - books + gap;
    place(kCheckBox1, margin, y, width, check);
    place(kCheckBox2, margin, y + check, width, check);
}

void Form1Window::Show(int showCommand) {
    ::ShowWindow(window_, showCommand);
    ::UpdateWindow(window_);
    ::PostMessageW(window_, kActivateMessage, 0, 0);
}

// GetMessageW returns 0 for WM_QUIT and -1 on an error, and both end the loop. The quit message
// carries the status given to Quit.
int Form1Window::Run() {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) (void)Dispatch(message);
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK Form1Window::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<Form1Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, w, l);
    return self->Handle(message, w, l);
}

LRESULT Form1Window::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case kActivateMessage:
            form_->Activated();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(w) != WA_INACTIVE) ::PostMessageW(window_, kActivateMessage, 0, 0);
            break;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(w);
            const int code = HIWORD(w);
            // Enter and Esc come as IDOK and IDCANCEL also while their button is off.
            const bool clicked =
                (code == BN_CLICKED || code == 0) && ::IsWindowEnabled(Control(id)) != FALSE;
            if (id == kButton1 && clicked) form_->Go();
            if (id == kButton4 && clicked) form_->PreviewThenApply();
            if (id == kButton5 && clicked) form_->UndoLastRun();
            if (id == kButton2 && clicked) form_->Exit();
            if (id == kBitBtn1 && clicked) form_->ChooseInstructionFile();
            if (id == kButton3 && clicked) form_->ChooseService();
            if (id == kListBox1 && code == LBN_DBLCLK) form_->ShowLogLine();
            return 0;
        }
        case WM_CLOSE:
            (void)form_->CloseRequested();  // the form ends the program, or the run ends first
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(window_, message, w, l);
}

void Form1Window::AddBook(const std::string& name) {
    ::SendMessageW(Control(kListBox2), LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(Wide(name).c_str()));
}

void Form1Window::ClearBooks() { ::SendMessageW(Control(kListBox2), LB_RESETCONTENT, 0, 0); }

void Form1Window::ShowService(const std::string& text) {
    ::SetWindowTextW(Control(kEdit2), Wide(text).c_str());
}

int Form1Window::BookCount() {
    return static_cast<int>(::SendMessageW(Control(kListBox2), LB_GETCOUNT, 0, 0));
}

// LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and LB_ERR, which
// is negative, for a row that does not exist; the last two read as not selected.
bool Form1Window::BookSelected(int row) {
    return ::SendMessageW(Control(kListBox2), LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
}

void Form1Window::SelectAllBooks() { ::SendMessageW(Control(kListBox2), LB_SETSEL, TRUE, -1); }

void Form1Window::FocusBookList() { ::SetFocus(Control(kListBox2)); }

void Form1Window::ClearLog() {
    // Pending lines must go too, or the next Refresh would add old lines to the emptied list.
    pendingLines_.clear();
    ::SendMessageW(Control(kListBox1), LB_RESETCONTENT, 0, 0);
}

void Form1Window::AppendLog(const std::string& line) {
    pendingLines_.push_back(Wide(line));
    RefreshSoon();
}

std::optional<std::string> Form1Window::SelectedLogLine() {
    // Puts pending lines in the list first, so that it is complete when the selection is read;
    // they go to the end and leave the selected row's index as it was.
    Refresh();
    const LRESULT row = ::SendMessageW(Control(kListBox1), LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return std::nullopt;
    return Utf8(ListText(Control(kListBox1), static_cast<int>(row)));
}

std::string Form1Window::InstructionFile() { return Utf8(TextOf(Control(kEdit1))); }

void Form1Window::SetInstructionFile(const std::string& path) {
    ::SetWindowTextW(Control(kEdit1), Wide(path).c_str());
}

bool Form1Window::PromptTicked() {
    return ::SendMessageW(Control(kCheckBox1), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Form1Window::DropKeptTicked() {
    return ::SendMessageW(Control(kCheckBox2), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Form1Window::ShowStatus(const std::string& text) {
    const std::wstring wide = Wide(text);
    ::SetWindowTextW(Control(kStatusBar), wide.c_str());
    ::SendMessageW(Control(kStatusBar), SB_SETTIPTEXTW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Form1Window::ShowProgress(const std::string& bookName, int pass, int entry, int count) {
    status_.Progress(bookName, pass, entry, count);
    progressPending_ = true;
    if (status_.Ended()) {
        Refresh();
        return;
    }
    RefreshSoon();
}

void Form1Window::ShowWaiting(const std::string& call) {
    status_.Waiting(call);
    progressPending_ = true;
    Refresh();
}

// Measures time at the call and sets no timer: what comes sooner than the interval stays pending
// until a later line or progress, or an explicit Refresh. The end of a run has one, through the
// count of 0.
void Form1Window::RefreshSoon() {
    if (std::chrono::steady_clock::now() - lastRefresh_ >= kRefreshInterval) Refresh();
}

void Form1Window::Refresh() {
    lastRefresh_ = std::chrono::steady_clock::now();
    HWND log = Control(kListBox1);
    if (!pendingLines_.empty()) {
        ::SendMessageW(log, WM_SETREDRAW, FALSE, 0);
        for (const auto& line : pendingLines_)
            ::SendMessageW(log, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        pendingLines_.clear();
        const LRESULT count = ::SendMessageW(log, LB_GETCOUNT, 0, 0);
        ::SendMessageW(log, LB_SETTOPINDEX, static_cast<WPARAM>(std::max<LRESULT>(count - 1, 0)),
                       0);
        ::SendMessageW(log, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(log, nullptr, TRUE);
    }
    if (progressPending_) {
        progressPending_ = false;
        ::SetWindowTextW(Control(kStatusBar), Wide(status_.Text()).c_str());
    }
}

void Form1Window::EnableRunControls(bool enabled) {
    for (const form::ControlSpec& spec : form::kControls) {
        if (spec.runControl) ::EnableWindow(Control(IdOf(spec.name)), enabled);
    }
}

void Form1Window::DisableAllControls() {
    for (const form::ControlSpec& spec : form::kControls) {
        if (form::DisabledAtEnd(spec)) ::EnableWindow(Control(IdOf(spec.name)), FALSE);
    }
}

void Form1Window::ShowMessage(form::MessageKind kind, const std::string& text) {
    ::MessageBoxW(window_, Wide(text).c_str(), kTitle, MB_OK | IconOf(kind));
}

bool Form1Window::AskYesNo(const std::string& text) {
    return ::MessageBoxW(window_, Wide(text).c_str(), kTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

namespace {

INT_PTR CALLBACK ChangeDialogProcedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_INITDIALOG:
            ::SetDlgItemTextW(dialog, ORVANTIS_CHANGE_QUESTION,
                              reinterpret_cast<const wchar_t*>(l));
            ::MessageBeep(MB_ICONQUESTION);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(w)) {
                case IDYES:
                case IDNO:
                case ORVANTIS_CHANGE_YES_TO_ALL:
                case ORVANTIS_CHANGE_NO_TO_ALL:
                case ORVANTIS_CHANGE_STOP:
                    ::EndDialog(dialog, LOWORD(w));
                    return TRUE;
                case IDCANCEL:
                    ::EndDialog(dialog, IDNO);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

ChangeAnswer Form1Window::AskChange(const std::string& text) {
    const std::wstring question = Wide(text);
    switch (::DialogBoxParamW(instance_, MAKEINTRESOURCEW(ORVANTIS_CHANGE_DIALOG), window_,
                              ChangeDialogProcedure, reinterpret_cast<LPARAM>(question.c_str()))) {
        case IDYES:
            return ChangeAnswer::Yes;
        case ORVANTIS_CHANGE_YES_TO_ALL:
            return ChangeAnswer::YesToAll;
        case ORVANTIS_CHANGE_NO_TO_ALL:
            return ChangeAnswer::NoToAll;
        case ORVANTIS_CHANGE_STOP:
            return ChangeAnswer::Stop;
        default:
            return ChangeAnswer::No;
    }
}

bool Form1Window::AskOkCancel(const std::string& text) {
    return ::MessageBoxW(window_, Wide(text).c_str(), kTitle, MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

std::optional<std::string> Form1Window::ChooseInstructionFile(const std::string& folder) {
    // The buffer starts with a null, so no file name is suggested, and has room for a long path.
    // GetOpenFileNameW writes into it and reads initial through a pointer, so both stay alive
    // until it returns.
    std::wstring file(32768, L'\0');
    const std::wstring initial = Wide(folder);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = L"Search and Replace Instructions (*.SRI)\0*.SRI\0";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = initial.c_str();
    dialog.lpstrDefExt = L"SRI";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
    file.resize(std::wcslen(file.c_str()));
    return Utf8(file);
}

namespace {

// What a dialog starts with and what it gives back.
struct DialogText {
    std::wstring shown;   // the address
    std::wstring result;  // the address, once OK was pressed
};

// What the login box shows and, once OK was pressed, what it holds.
struct LoginText {
    std::wstring question;
    std::wstring user;
    std::wstring password;
    bool keepUser = false;
};

// A folder picked with the shell's folder dialog, as "local:FOLDER"; empty when cancelled.
std::wstring PickFolder(HWND owner) {
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = L"Folder of the address books (.vcf files)";
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // The dialog is made of COM objects, which need the thread in an apartment.
    const HRESULT apartment = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring path;
    if (PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse)) {
        path.assign(32768, L'\0');
        if (::SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()),
                                    GPFIDL_DEFAULT)) {
            path.resize(std::wcslen(path.c_str()));
        } else {
            path.clear();
        }
        ::CoTaskMemFree(chosen);
    }
    // CoUninitialize must pair each successful CoInitializeEx, including S_FALSE for a thread that
    // was already set up. A failed call, as for a thread in another kind of apartment, must not be
    // paired.
    if (SUCCEEDED(apartment)) ::CoUninitialize();
    return path.empty() ? path : L"local:" + path;
}

// The command that the service chooser and the login box answer alike: Cancel (and Esc) ends
// the dialog; any other is not theirs.
INT_PTR CancelCommand(HWND dialog, WPARAM w) {
    if (LOWORD(w) != IDCANCEL) return FALSE;
    ::EndDialog(dialog, IDCANCEL);
    return TRUE;
}

// Runs the service chooser: the address box takes dialog.shown, and OK hands back what it
// holds.
INT_PTR CALLBACK ServiceDialogProcedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    auto* text = reinterpret_cast<DialogText*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            ::SetWindowLongPtrW(dialog, DWLP_USER, l);
            text = reinterpret_cast<DialogText*>(l);
            ::SetDlgItemTextW(dialog, ORVANTIS_SERVICE_ADDRESS, text->shown.c_str());
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(w)) {
                case ORVANTIS_SERVICE_FOLDER: {
                    const std::wstring folder = PickFolder(dialog);
                    if (!folder.empty())
                        ::SetDlgItemTextW(dialog, ORVANTIS_SERVICE_ADDRESS, folder.c_str());
                    return TRUE;
                }
                case IDOK:
                    text->result = TextOf(::GetDlgItem(dialog, ORVANTIS_SERVICE_ADDRESS));
                    ::EndDialog(dialog, IDOK);
                    return TRUE;
                default:
                    return CancelCommand(dialog, w);
            }
        default:
            return FALSE;
    }
}

// Runs the login box: the question and the user name known to begin with (the password box has
// the focus then), and OK hands back the user name, the password and the keep box.
INT_PTR CALLBACK LoginDialogProcedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    auto* login = reinterpret_cast<LoginText*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            ::SetWindowLongPtrW(dialog, DWLP_USER, l);
            login = reinterpret_cast<LoginText*>(l);
            ::SetDlgItemTextW(dialog, ORVANTIS_PASSWORD_QUESTION, login->question.c_str());
            ::SetDlgItemTextW(dialog, ORVANTIS_PASSWORD_USER, login->user.c_str());
            ::CheckDlgButton(dialog, ORVANTIS_PASSWORD_KEEP_USER,
                             login->user.empty() ? BST_UNCHECKED : BST_CHECKED);
            if (login->user.empty()) return TRUE;
            ::SetFocus(::GetDlgItem(dialog, ORVANTIS_PASSWORD_TEXT));
            return FALSE;  // the focus was set here
        case WM_COMMAND:
            switch (LOWORD(w)) {
                case IDOK:
                    login->user = TextOf(::GetDlgItem(dialog, ORVANTIS_PASSWORD_USER));
                    login->password = TextOf(::GetDlgItem(dialog, ORVANTIS_PASSWORD_TEXT));
                    login->keepUser =
                        ::IsDlgButtonChecked(dialog, ORVANTIS_PASSWORD_KEEP_USER) == BST_CHECKED;
                    ::EndDialog(dialog, IDOK);
                    return TRUE;
                default:
                    return CancelCommand(dialog, w);
            }
        default:
            return FALSE;
    }
}

// The text as an edit control shows lines: CR LF between them.
std::wstring WithCrLf(const std::string& text) {
    std::wstring wide;
    // Expects bare LF between lines: a, LF, b becomes a, CR, LF, b. Without the CR the edit
    // control would not break the line.
    for (const wchar_t c : Wide(text)) {
        if (c == L'\n') wide += L'\r';
        wide += c;
    }
    return wide;
}

// Selects the next match of the search box's text after the selection, from the top again
// at the end; letter case is ignored.
void FindNext(HWND dialog) {
    HWND text = ::GetDlgItem(dialog, ORVANTIS_PREVIEW_TEXT);
    std::wstring wanted = TextOf(::GetDlgItem(dialog, ORVANTIS_PREVIEW_SEARCH));
    if (wanted.empty()) return;
    std::wstring shown = TextOf(text);
    const auto lower = [](std::wstring& s) {
        // Lowers the letters in place without changing the length, so that a position found in
        // shown is the same position in the edit control.
        if (!s.empty()) ::CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
    };
    lower(wanted);
    lower(shown);
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    // Searches from the end of the selection. With "abcabc" and "abc" and the caret at 0, the
    // first match is 0 to 3, the next starts at 3, and after that the search from 6 finds nothing
    // and starts over at 0.
    auto found = shown.find(wanted, end);
    if (found == std::wstring::npos) found = shown.find(wanted);
    if (found == std::wstring::npos) return;
    ::SendMessageW(text, EM_SETSEL, found, found + wanted.size());
    ::SendMessageW(text, EM_SCROLLCARET, 0, 0);
}

INT_PTR CALLBACK PreviewDialogProcedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_INITDIALOG:
            ::SetDlgItemTextW(dialog, ORVANTIS_PREVIEW_TEXT, reinterpret_cast<const wchar_t*>(l));
            ::SetFocus(::GetDlgItem(dialog, ORVANTIS_PREVIEW_SEARCH));
            return FALSE;  // the focus was set here
        case WM_COMMAND:
            switch (LOWORD(w)) {
                case ORVANTIS_PREVIEW_FIND:
                case IDOK:
                    FindNext(dialog);
                    return TRUE;
                case ORVANTIS_PREVIEW_APPLY:
                case IDCANCEL:
                    ::EndDialog(dialog, LOWORD(w));
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

bool Form1Window::ShowPreview(const std::string& changes, const std::string& log) {
    const std::wstring text = WithCrLf(changes + "\nThe log the run would write:\n" + log);
    // The call returns after the dialog has ended, so text outlives its use. A dialog that fails
    // to open returns a value other than the Apply ID, and the answer is false.
    return ::DialogBoxParamW(instance_, MAKEINTRESOURCEW(ORVANTIS_PREVIEW_DIALOG), window_,
                             PreviewDialogProcedure,
                             reinterpret_cast<LPARAM>(text.c_str())) == ORVANTIS_PREVIEW_APPLY;
}

std::optional<std::string> Form1Window::ChooseService(const std::string& current) {
    DialogText text{Wide(current), {}};
    if (::DialogBoxParamW(instance_, MAKEINTRESOURCEW(ORVANTIS_SERVICE_DIALOG), window_,
                          ServiceDialogProcedure, reinterpret_cast<LPARAM>(&text)) != IDOK)
        return std::nullopt;
    return Utf8(text.result);
}

std::optional<form::FormView::Login> Form1Window::AskLogin(const std::string& question,
                                                           const std::string& user) {
    LoginText login{Wide(question), Wide(user), {}, false};
    const INT_PTR answer =
        ::DialogBoxParamW(instance_, MAKEINTRESOURCEW(ORVANTIS_PASSWORD_DIALOG), window_,
                          LoginDialogProcedure, reinterpret_cast<LPARAM>(&login));
    std::string password = Utf8(login.password);
    ::SecureZeroMemory(login.password.data(), login.password.size() * sizeof(wchar_t));
    if (answer != IDOK) return std::nullopt;
    return Login{Utf8(login.user), std::move(password), login.keepUser};
}

bool Form1Window::Dispatch(MSG& message) {
    // PeekMessageW removes WM_QUIT from the queue, so it is posted again with its status; false
    // tells the caller to stop.
    if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends on it
        return false;
    }
    // IsDialogMessageW takes care of Tab, Enter and Esc; a message it has processed must not be
    // dispatched a second time.
    if (!::IsDialogMessageW(window_, &message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return true;
}

void Form1Window::ProcessPendingEvents() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Stops at WM_QUIT: Dispatch has posted it again, so going on would fetch the same message
        // without end.
        if (!Dispatch(message)) return;
    }
}

// Sent, not posted, so the form's CloseRequested has run when this returns.
void Form1Window::Close() { ::SendMessageW(window_, WM_CLOSE, 0, 0); }

void Form1Window::Quit(int status) { ::PostQuitMessage(status); }

}  // namespace orvantis::win32
