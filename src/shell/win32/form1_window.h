#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/form.h"
#include "form/form_view.h"
#include "form/run_status.h"

namespace orvantis::win32 {

// The main window's Win32 face: controls made with CreateWindowExW, with the layout's captions,
// tab order and control IDs (form1_controls.h), texts converted to and from UTF-16 at this edge.
// It forwards the controls' events to the form, and pumps the window's messages when the form's
// run lets pending events run.
class Form1Window : public form::FormView {
  public:
    Form1Window(HINSTANCE instance, form::FormEnvironment environment);
    ~Form1Window() override;
    Form1Window(const Form1Window&) = delete;
    Form1Window& operator=(const Form1Window&) = delete;

    void Show(int showCommand);
    // Runs the message loop until the program ends; its exit status.
    int Run();

    // FormView
    void AddBook(const std::string& name) override;
    void ClearBooks() override;
    void ShowService(const std::string& text) override;
    int BookCount() override;
    bool BookSelected(int row) override;
    void SelectAllBooks() override;
    void FocusBookList() override;
    void ClearLog() override;
    void AppendLog(const std::string& line) override;
    std::optional<std::string> SelectedLogLine() override;
    std::string InstructionFile() override;
    void SetInstructionFile(const std::string& path) override;
    bool PromptTicked() override;
    bool DropKeptTicked() override;
    void ShowStatus(const std::string& text) override;
    void ShowProgress(const std::string& bookName, int pass, int entry, int count) override;
    void ShowWaiting(const std::string& call) override;
    void Refresh() override;
    void EnableRunControls(bool enabled) override;
    void DisableAllControls() override;
    void ShowMessage(form::MessageKind kind, const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    ChangeAnswer AskChange(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    std::optional<std::string> ChooseInstructionFile(const std::string& folder) override;
    std::optional<std::string> ChooseService(const std::string& current) override;
    std::optional<Login> AskLogin(const std::string& question, const std::string& user) override;
    bool ShowPreview(const std::string& changes, const std::string& log) override;
    void ProcessPendingEvents() override;
    void Close() override;
    void Quit(int status) override;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void CreateControls();
    void Layout();
    HWND Control(int id) const { return ::GetDlgItem(window_, id); }
    // Takes a message from the queue and hands it on; false for WM_QUIT, which stays queued.
    bool Dispatch(MSG& message);
    // Puts the log lines and progress that wait on the screen, at most every kRefreshInterval
    // unless now.
    void RefreshSoon();

    static constexpr std::chrono::milliseconds kRefreshInterval{50};

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HICON folderIcon_ = nullptr;
    int dpi_ = 96;
    std::unique_ptr<form::Form> form_;
    std::vector<std::wstring> pendingLines_;
    // Where the run is and the call that waits, drawn in the status line at the next refresh.
    form::RunStatus status_;
    bool progressPending_ = false;
    std::chrono::steady_clock::time_point lastRefresh_{};
};

}  // namespace orvantis::win32
