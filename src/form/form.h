#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/form_view.h"
#include "processing/program_settings.h"
#include "processing/run_changes.h"
#include "processing/run_control.h"
#include "processing/run_host.h"
#include "processing/run_setup.h"
#include "rewrite/address_rewriter.h"
#include "rules/rule_list.h"
#include "service/address_book_service.h"
#include "service/session_options.h"

namespace orvantis::form {

// What the window takes from its surroundings; tests hand in their own.
struct FormEnvironment {
    // A session on the service at address (CreateSession).
    std::function<std::shared_ptr<Session>(const std::string& address,
                                           const SessionOptions& options)>
        createSession;
    std::vector<std::string> arguments;  // the command line, the program first
    std::function<std::filesystem::path()> programHome;
};

// The main window's behaviour, whatever toolkit draws it: the start-up sequence, the unattended
// run (/AUTO), the handlers of its controls, the Exit question while a run is active and the
// program's end. It hosts processing runs, and reaches the screen only through its view.
class Form : public RunHost {
  public:
    Form(FormView& view, FormEnvironment environment);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // The handlers of the window's controls, by what each does; the faces call them, each from
    // the control the window's layout names (form_controls.h).
    // The start-up sequence, the first time the window becomes active only.
    void Activated();
    // "Go!" (Button1): a run over the selected books.
    void Go();
    // "Preview" (Button4): the run on a copy of the books, shown before anything is written;
    // "Apply" in the preview runs it for real, unless the books changed since, which previews
    // again.
    void PreviewThenApply();
    // "Undo last run" (Button5): the books of the last recorded run on the service in use put
    // back from their backups, after a question (see UndoRun).
    void UndoLastRun();
    // "Exit" (Button2): ends the program; during a run, asks the run to stop.
    void Exit();
    // The folder button (BitBtn1): another instruction file.
    void ChooseInstructionFile();
    // "Change..." (Button3), the service chooser: another folder, server or mail client class,
    // remembered in the settings file once its books are listed.
    void ChooseService();
    // A double click on a log line (ListBox1): the line in a box of its own.
    void ShowLogLine();
    // The window is asked to close: false while a run is active, which goes on to its end
    // and then closes the window; else the program ends, and true.
    [[nodiscard]] bool CloseRequested();

    [[nodiscard]] const RunControl& Control() const { return runControl_; }
    [[nodiscard]] RunControl& Control() { return runControl_; }
    [[nodiscard]] const RuleList& Rules() const { return ruleList_; }
    // True once the program end sequence has run.
    [[nodiscard]] bool Ended() const { return ended_; }

    // RunHost
    void ProcessPendingEvents() override;
    bool PromptTicked() override { return view_.PromptTicked(); }
    ChangeAnswer Confirm(const std::string& question) override;
    bool ConfirmStop(const std::string& question) override;
    void AppendLog(const std::string& line) override { view_.AppendLog(line); }
    int BookRowCount() override { return view_.BookCount(); }
    bool BookRowSelected(int row) override { return view_.BookSelected(row); }
    void ShowProgress(const std::string& bookName, int pass, int entry, int count) override {
        view_.ShowProgress(bookName, pass, entry, count);
    }
    void ShowWaiting(const std::string& call) override { view_.ShowWaiting(call); }
    void EndProgram() override;

  private:
    void StartUp();
    // Logs session in, asking for a password (when mayAsk) while the server refuses the one it
    // has and the user types one; session is then one made anew with it. Throws what the
    // service throws.
    OpenedService OpenAskingPassword(std::shared_ptr<orvantis::Session>& session,
                                     const std::string& address, SessionOptions& options,
                                     bool mayAsk);
    void ListAddressBooks(const OpenedService& opened);
    std::vector<std::string> listedBooks_;  // the names in the book list
    // The service in use, and in the status line what to do about an account without books.
    void ShowService();
    void LoadRules();
    void UnattendedRun();
    void RunProcessing();
    // What a run over the selected books would do: its changes and its log.
    struct PreviewResult {
        std::vector<RunChange> changes;
        std::string log;
        bool operator==(const PreviewResult&) const = default;
    };
    [[nodiscard]] PreviewResult Preview();
    // Lets the service in use go (its changes written back), and empties the book list.
    void ReleaseService();
    // Back to the service at address after another could not be opened; the window is left
    // without one when that fails too.
    void Reconnect(const std::string& address);
    // Drops what the session holds of the books and reads them again from the store, so that
    // the window shows what is stored (after a failed write back; before a preview's Apply).
    // The list and its selection stay when the store has the same books.
    void ReadBooksAgain();
    [[nodiscard]] std::string UnreadPartsText();
    void ShowError(const std::exception& error);
    // False after a close request; else shows what the run has shown so far, for a question.
    bool ReadyToAsk();
    // Runs a handler's work; what it raises is shown in the default error box.
    void Guarded(const std::function<void()>& work);

    // Input is taken about a hundred times a second during a run: asking the event loop at
    // every entry cost more than the run's own work.
    static constexpr std::chrono::milliseconds kEventInterval{10};

    FormView& view_;
    FormEnvironment environment_;
    std::string openDialogFolder_;
    ProgramSettings settings_;
    std::string serviceAddress_;
    SessionOptions sessionOptions_;  // the password typed for the session in use, if any
    std::optional<std::chrono::steady_clock::time_point> lastEvents_;

    bool activated_ = false;
    bool closeRequested_ = false;
    bool ended_ = false;
    int exitStatus_ = 0;

    std::shared_ptr<orvantis::Session> session_;
    std::shared_ptr<orvantis::Account> account_;
    std::shared_ptr<Collection<AddressBook>> bookList_;
    std::filesystem::path programHome_;
    RuleList ruleList_;
    std::string noRules_;  // why the instruction file gives no rule, "" when it gives some
    AddressRewriter rewriter_{ruleList_};
    RunControl runControl_;
};

}  // namespace orvantis::form
