// The Win32 window's login box, shown as the form asks for a login and filled in by another
// thread as a user would: it shows the question and the user name known, and hands back what
// was typed, with or without keeping the user name; Cancel hands back nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>

#include "shell/win32/dialog_ids.h"
#include "shell/win32/form1_window.h"

using orvantis::win32::Form1Window;

namespace {

std::wstring TextOf(HWND control) {
    wchar_t text[1024] = {};
    ::SendMessageW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// Keeps the window in out when it is a dialog shown.
BOOL CALLBACK KeepDialog(HWND window, LPARAM out) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

// The dialog that thread shows, once it is there (or null after 30 s).
HWND DialogOf(DWORD thread) {
    for (int i = 0; i < 1500; ++i) {
        HWND found = nullptr;
        ::EnumThreadWindows(thread, KeepDialog, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

// What the user sees in the box, as the helper thread read it.
struct Seen {
    std::wstring question;
    std::wstring user;
    bool keepTicked = false;
};

class LoginBox : public testing::Test {
  protected:
    LoginBox() : window_(::GetModuleHandleW(nullptr), {nullptr, {"orvantis.exe"}, nullptr}) {}

    // Asks for a login while user acts on the box.
    std::optional<orvantis::form::FormView::Login> Ask(const std::string& question,
                                                       const std::string& known,
                                                       std::function<void(HWND)> user) {
        const DWORD self = ::GetCurrentThreadId();
        std::thread helper([&] {
            HWND dialog = DialogOf(self);
            if (dialog == nullptr) return;
            seen_ = {TextOf(::GetDlgItem(dialog, ORVANTIS_PASSWORD_QUESTION)),
                     TextOf(::GetDlgItem(dialog, ORVANTIS_PASSWORD_USER)),
                     ::IsDlgButtonChecked(dialog, ORVANTIS_PASSWORD_KEEP_USER) == BST_CHECKED};
            user(dialog);
        });
        auto login = window_.AskLogin(question, known);
        helper.join();
        return login;
    }
    static void Type(HWND dialog, int control, const wchar_t* text) {
        ::SendMessageW(::GetDlgItem(dialog, control), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(text));
    }
    // Clicks the button, as the mouse would (a check box changes its tick).
    static void Press(HWND dialog, int button) {
        ::SendMessageW(::GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    }

    Form1Window window_;
    Seen seen_;
};

}  // namespace

TEST_F(LoginBox, hands_back_the_user_name_and_the_password_typed) {
    const auto login = Ask("Cannot log in: HTTP 401", "", [](HWND dialog) {
        Type(dialog, ORVANTIS_PASSWORD_USER, L"carol");
        Type(dialog, ORVANTIS_PASSWORD_TEXT, L"s\u00e9cret");
        Press(dialog, ORVANTIS_PASSWORD_KEEP_USER);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(seen_.question, L"Cannot log in: HTTP 401");
    EXPECT_EQ(seen_.user, L"");
    EXPECT_FALSE(seen_.keepTicked);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->user, "carol");
    EXPECT_EQ(login->password,
              "s\xC3\xA9"
              "cret");
    EXPECT_TRUE(login->keepUser);
}

TEST_F(LoginBox, shows_the_user_name_known_and_keeps_it_unless_unticked) {
    const auto kept = Ask("again", "alice", [](HWND dialog) {
        Type(dialog, ORVANTIS_PASSWORD_TEXT, L"pw");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(seen_.user, L"alice");
    EXPECT_TRUE(seen_.keepTicked);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->user, "alice");
    EXPECT_TRUE(kept->keepUser);
    const auto untouched = Ask("again", "alice", [](HWND dialog) {
        Press(dialog, ORVANTIS_PASSWORD_KEEP_USER);
        Press(dialog, IDOK);
    });
    ASSERT_TRUE(untouched);
    EXPECT_FALSE(untouched->keepUser);
}

TEST_F(LoginBox, cancel_hands_back_nothing) {
    EXPECT_FALSE(Ask("again", "alice", [](HWND dialog) { Press(dialog, IDCANCEL); }));
}
