// window-driver EXE HOME ACCOUNT SCRIPT: starts the window (EXE) on the account folder, with HOME
// as the program's home, and drives it with window messages as a user would, by SCRIPT:
//   start      checks what start-up shows: the books, the instruction file, the service, the
//              captions
//   choose D   picks the account folder D in the service chooser, then lists its books
//   preview    selects every book, presses Preview, prints the preview's text and presses
//              Apply, waits for the run's end, presses Exit
//   go         selects every book, presses Go!, waits for the run's end, presses Exit
//   prompt A   the same with the prompt box ticked, answering each question from A (y or n,
//              in order; n once A is used up)
//   exit       prompt box ticked, Go!, and Exit at the first question: the question is declined
//              and the stop confirmed, which ends the program
//   keys       selects every book, presses Enter (Go!) in the book list, waits for the run's
//              end, and presses Esc (Exit)
//   show S     as go, with the window left as the run left it for S seconds before Exit (for a
//              picture of it)
// It exits 0 when the window did what the script expects and ended with status 0, else prints
// what went wrong and exits 1.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "shell/win32/form1_controls.h"

namespace {

using namespace orvantis::win32;
using Clock = std::chrono::steady_clock;

int failures = 0;

void Fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

std::wstring TextOf(HWND window) {
    wchar_t text[4096] = {};
    ::SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
    return narrow;
}

// Waits until found gives a window, or 60 s pass.
HWND WaitFor(const std::function<HWND()>& found, const char* what) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
        if (HWND window = found()) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Fail(std::string("no ") + what + " within 60 s");
    return nullptr;
}

struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, std::size(name));
    if (owner != search.process || std::wstring(name) != search.className ||
        !::IsWindowVisible(window))
        return TRUE;
    search.found = window;
    return FALSE;
}

// The top-level window of the process with the class name, if any.
HWND TopWindow(DWORD process, const wchar_t* className) {
    WindowSearch search{process, className, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class Driver {
  public:
    Driver(const std::wstring& exe, const std::wstring& home, const std::wstring& account) {
        ::SetEnvironmentVariableW(L"ORVANTIS_HOME", home.c_str());
        ::SetEnvironmentVariableW(L"ORVANTIS_SERVICE", (L"local:" + account).c_str());
        std::wstring command = L"\"" + exe + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process_)) {
            Fail("the window's program does not start");
            return;
        }
        window_ = WaitFor([this] { return TopWindow(process_.dwProcessId, kWindowClass); },
                          "main window");
        // Start-up has run once the books are listed.
        WaitFor(
            [this]() -> HWND {
                return ::SendMessageW(Control(kListBox2), LB_GETCOUNT, 0, 0) > 0 ? window_
                                                                                 : nullptr;
            },
            "book list");
    }
    ~Driver() {
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }

    [[nodiscard]] bool Started() const { return window_ != nullptr; }
    HWND Control(int id) const { return ::GetDlgItem(window_, id); }
    void Click(int id) const { ::PostMessageW(Control(id), BM_CLICK, 0, 0); }

    // The next message box of the window, or its question before a change: its text, answered
    // by pressing the button.
    std::wstring Answer(int button) {
        HWND box =
            WaitFor([this] { return TopWindow(process_.dwProcessId, L"#32770"); }, "message box");
        if (box == nullptr) return {};
        HWND question = ::GetDlgItem(box, ORVANTIS_CHANGE_QUESTION);
        const std::wstring text =
            TextOf(question != nullptr ? question : ::GetDlgItem(box, 0xFFFF));
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        WaitFor([&]() -> HWND { return ::IsWindow(box) ? nullptr : window_; }, "box to close");
        return text;
    }

    // Waits for the run to end: Go! takes clicks again.
    void WaitForRunEnd() {
        WaitFor(
            [this]() -> HWND { return ::IsWindowEnabled(Control(kButton1)) ? window_ : nullptr; },
            "end of the run");
    }
    // The next dialog of the window (a message box or one of its own).
    HWND WaitForDialog() const {
        return WaitFor([this] { return TopWindow(process_.dwProcessId, L"#32770"); }, "dialog");
    }
    // Whether a message box is up now.
    bool BoxShown() const { return TopWindow(process_.dwProcessId, L"#32770") != nullptr; }

    // The program's exit status once it ends, within 60 s.
    int ExitStatus() {
        if (::WaitForSingleObject(process_.hProcess, 60'000) != WAIT_OBJECT_0) {
            Fail("the program did not end");
            ::TerminateProcess(process_.hProcess, 99);
            return 99;
        }
        DWORD status = 0;
        ::GetExitCodeProcess(process_.hProcess, &status);
        return static_cast<int>(status);
    }

  private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

void Expect(bool condition, const std::string& what) {
    if (!condition) Fail(what);
}

void PrintBooks(Driver& driver) {
    const auto books = ::SendMessageW(driver.Control(kListBox2), LB_GETCOUNT, 0, 0);
    for (int row = 0; row < books; ++row) {
        wchar_t name[256] = {};
        ::SendMessageW(driver.Control(kListBox2), LB_GETTEXT, row, reinterpret_cast<LPARAM>(name));
        std::printf("book %s\n", Narrow(name).c_str());
    }
}

void Start(Driver& driver, const std::wstring& home, const std::wstring& account) {
    Expect(TextOf(::GetParent(driver.Control(kButton1))) == L"ORVANTIS", "the window's title");
    Expect(TextOf(driver.Control(kButton1)) == L"Go!", "Go!'s caption");
    Expect(TextOf(driver.Control(kButton2)) == L"Exit", "Exit's caption");
    Expect(TextOf(driver.Control(kCheckBox1)) == L"Prompt on changes to eMail addresses",
           "the prompt box's caption");
    Expect(TextOf(driver.Control(kCheckBox2)) == L"Drop the old addresses kept for a transition",
           "the box that drops kept addresses");
    Expect(TextOf(driver.Control(kLabel3)) == L"Search/Replace Instruction File:", "Label3");
    Expect(TextOf(driver.Control(kEdit1)) == home + L"\\ORVANTIS.SRI",
           "the instruction file shown: " + Narrow(TextOf(driver.Control(kEdit1))));
    Expect((::GetWindowLongW(driver.Control(kEdit1), GWL_STYLE) & ES_READONLY) != 0,
           "the instruction file's box is read-only");
    Expect(TextOf(driver.Control(kLabel4)) == L"Address Book Service:", "Label4");
    Expect(TextOf(driver.Control(kEdit2)) == account,
           "the service shown: " + Narrow(TextOf(driver.Control(kEdit2))));
    Expect(TextOf(driver.Control(kButton3)) == L"Change...", "Button3's caption");
    Expect(TextOf(driver.Control(kButton4)) == L"Preview", "Button4's caption");
    Expect(TextOf(driver.Control(kStatusBar)) ==
               L"Instruction file in use: " + home + L"\\ORVANTIS.SRI",
           "the status line: " + Narrow(TextOf(driver.Control(kStatusBar))));
    PrintBooks(driver);
    driver.Click(kButton2);
}

void Preview(Driver& driver) {
    ::SendMessageW(driver.Control(kListBox2), LB_SETSEL, TRUE, -1);
    driver.Click(kButton4);
    HWND dialog = driver.WaitForDialog();
    if (dialog == nullptr) return;
    std::printf("preview:\n%s\n",
                Narrow(TextOf(::GetDlgItem(dialog, ORVANTIS_PREVIEW_TEXT))).c_str());
    std::fflush(stdout);
    // Enter in the search box, empty and then with a text, finds and never applies.
    HWND search = ::GetDlgItem(dialog, ORVANTIS_PREVIEW_SEARCH);
    for (const wchar_t* wanted : {L"", L"now"}) {
        ::SetWindowTextW(search, wanted);
        ::PostMessageW(search, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        ::PostMessageW(search, WM_KEYUP, VK_RETURN, 0xC01C0001);
        ::Sleep(300);
    }
    Expect(::IsWindow(dialog) != FALSE, "the preview still open after Enter in its search box");
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ORVANTIS_PREVIEW_APPLY, BN_CLICKED), 0);
    WaitFor([&]() -> HWND { return ::IsWindow(dialog) ? nullptr : dialog; },
            "the preview to close");
    driver.WaitForRunEnd();
    driver.Click(kButton2);
}

void Choose(Driver& driver, const std::wstring& folder) {
    driver.Click(kButton3);
    HWND dialog = driver.WaitForDialog();
    if (dialog == nullptr) return;
    ::SetDlgItemTextW(dialog, ORVANTIS_SERVICE_ADDRESS, (L"local:" + folder).c_str());
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitFor([&]() -> HWND { return TextOf(driver.Control(kEdit2)) == folder ? dialog : nullptr; },
            "the chosen folder in the service's box");
    PrintBooks(driver);
    driver.Click(kButton2);
}

void Go(Driver& driver, bool prompt, const std::string& answers, int holdSeconds = 0) {
    ::SendMessageW(driver.Control(kListBox2), LB_SETSEL, TRUE, -1);
    if (prompt) ::SendMessageW(driver.Control(kCheckBox1), BM_SETCHECK, BST_CHECKED, 0);
    driver.Click(kButton1);
    std::size_t next = 0;
    // Each question is answered until the run ends (Go! enabled and no box up): y Yes, a Yes
    // to all, o No to all, anything else and no answer left No.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (driver.BoxShown()) {
            const char answer = next < answers.size() ? answers[next] : 'n';
            ++next;
            const auto [button, name] =
                answer == 'y'   ? std::pair{IDYES, "Yes"}
                : answer == 'a' ? std::pair{ORVANTIS_CHANGE_YES_TO_ALL, "Yes to all"}
                : answer == 'o' ? std::pair{ORVANTIS_CHANGE_NO_TO_ALL, "No to all"}
                                : std::pair{IDNO, "No"};
            std::printf("asked: %s -> %s\n", Narrow(driver.Answer(button)).c_str(), name);
            continue;
        }
        if (::IsWindowEnabled(driver.Control(kButton1))) break;
    }
    std::printf("log lines shown: %ld\n",
                static_cast<long>(::SendMessageW(driver.Control(kListBox1), LB_GETCOUNT, 0, 0)));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(holdSeconds));
    driver.Click(kButton2);
}

// A key pressed in a control, as the keyboard sends it.
void Press(HWND control, WPARAM key) {
    ::PostMessageW(control, WM_KEYDOWN, key, 1);
    ::PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

void Keys(Driver& driver) {
    HWND books = driver.Control(kListBox2);
    ::SendMessageW(books, LB_SETSEL, TRUE, -1);
    Press(books, VK_RETURN);
    // The run has begun once Go! is off; it has ended once Go! is on again.
    WaitFor([&] { return ::IsWindowEnabled(driver.Control(kButton1)) ? nullptr : books; },
            "the run to begin on Enter");
    driver.WaitForRunEnd();
    Press(books, VK_ESCAPE);
}

void ExitDuringRun(Driver& driver) {
    ::SendMessageW(driver.Control(kListBox2), LB_SETSEL, TRUE, -1);
    ::SendMessageW(driver.Control(kCheckBox1), BM_SETCHECK, BST_CHECKED, 0);
    driver.Click(kButton1);
    if (WaitFor([&] { return driver.BoxShown() ? driver.Control(kButton1) : nullptr; },
                "the first question") == nullptr)
        return;
    // Exit is pressed while the question is up: the click waits, as the window is disabled,
    // so it is sent to the button directly, as the run lets pending events run.
    ::PostMessageW(driver.Control(kButton2), BM_CLICK, 0, 0);
    std::printf("asked: %s -> No\n", Narrow(driver.Answer(IDNO)).c_str());
    const std::wstring stop = driver.Answer(IDOK);
    std::printf("asked: %s -> OK\n", Narrow(stop).c_str());
    Expect(stop == L"Exit this application before completion?", "the stop question");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        std::printf("usage: window-driver EXE HOME ACCOUNT start|go|prompt ANSWERS|exit\n");
        return 2;
    }
    const std::wstring script = argv[4];
    Driver driver(argv[1], argv[2], argv[3]);
    if (!driver.Started()) return 1;
    if (script == L"start") Start(driver, argv[2], argv[3]);
    if (script == L"choose" && argc > 5) Choose(driver, argv[5]);
    if (script == L"preview") Preview(driver);
    if (script == L"go") Go(driver, false, "");
    if (script == L"prompt") Go(driver, true, argc > 5 ? Narrow(argv[5]) : "");
    if (script == L"exit") ExitDuringRun(driver);
    if (script == L"keys") Keys(driver);
    if (script == L"show") Go(driver, false, "", argc > 5 ? std::stoi(argv[5]) : 0);
    const int status = driver.ExitStatus();
    Expect(status == 0, "exit status " + std::to_string(status));
    return failures == 0 ? 0 : 1;
}
