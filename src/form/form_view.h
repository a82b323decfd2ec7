#pragma once

#include <optional>
#include <string>

#include "processing/run_host.h"

namespace orvantis::form {

// The kinds of box the window shows.
enum class MessageKind { Error, Warning, Information, Confirmation };

// What the window's form needs of a toolkit: its controls, its boxes and its event loop. A
// face (Qt, Win32) draws the controls with the names of the window's layout and forwards their
// events to the Form; texts are UTF-8 here and converted at the face's edge.
class FormView {
  public:
    virtual ~FormView() = default;

    // The address book list (ListBox2), several rows selectable.
    virtual void AddBook(const std::string& name) = 0;
    virtual void ClearBooks() = 0;
    [[nodiscard]] virtual int BookCount() = 0;
    [[nodiscard]] virtual bool BookSelected(int row) = 0;
    virtual void SelectAllBooks() = 0;
    virtual void FocusBookList() = 0;

    // The log list (ListBox1).
    virtual void ClearLog() = 0;
    virtual void AppendLog(const std::string& line) = 0;
    // The log list's selected line; nothing when none is selected.
    [[nodiscard]] virtual std::optional<std::string> SelectedLogLine() = 0;

    // The service's box (Edit2): the folder, server or mail client class in use; read-only.
    virtual void ShowService(const std::string& text) = 0;

    // The instruction file's box (Edit1, read-only: the browse button changes it) and the
    // prompt box (CheckBox1).
    [[nodiscard]] virtual std::string InstructionFile() = 0;
    virtual void SetInstructionFile(const std::string& path) = 0;
    [[nodiscard]] virtual bool PromptTicked() = 0;
    // The box "Drop the old addresses kept for a transition" (CheckBox2): a run first removes
    // the addresses that a KEEPOLD rule kept beside their new ones.
    [[nodiscard]] virtual bool DropKeptTicked() = 0;

    // The status line: a text (empty clears it), where a run is (a count of 0: the run ended),
    // and a call that waits for the busy mail client. A face may put a run's progress and log
    // lines on the screen a moment later; Refresh puts them there at once.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowProgress(const std::string& bookName, int pass, int entry, int count) = 0;
    virtual void ShowWaiting(const std::string& call) = 0;
    virtual void Refresh() = 0;

    // "Go!" (Button1), "Preview" (Button4), "Undo last run" (Button5), the browse button
    // (BitBtn1) and the service chooser (Button3) take clicks or not; the unattended run turns
    // every control off.
    virtual void EnableRunControls(bool enabled) = 0;
    virtual void DisableAllControls() = 0;

    // A box with an OK button; a Yes/No question (true only for Yes); an OK/Cancel warning
    // (true only for OK); the file dialog, starting in folder (nothing when cancelled).
    virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;
    [[nodiscard]] virtual bool AskYesNo(const std::string& text) = 0;
    // The question before a change: Yes, No, Yes to all, No to all and Stop; closed without an
    // answer, No.
    [[nodiscard]] virtual ChangeAnswer AskChange(const std::string& text) = 0;
    [[nodiscard]] virtual bool AskOkCancel(const std::string& text) = 0;
    [[nodiscard]] virtual std::optional<std::string> ChooseInstructionFile(
        const std::string& folder) = 0;
    // The service chooser: a service address ("local:DIR", "carddav:URL", "ole:PROGID"),
    // starting from current; nothing when cancelled.
    [[nodiscard]] virtual std::optional<std::string> ChooseService(const std::string& current) = 0;
    // Shows what a run would do before anything is written: the changes, book by book, and the
    // log it would write, in a view that can be read and searched; true when the user chose
    // to apply them.
    [[nodiscard]] virtual bool ShowPreview(const std::string& changes, const std::string& log) = 0;
    // What the login box gives: a user name, a password (shown as dots, never stored), and
    // whether the user name is to be kept for the next start.
    struct Login {
        std::string user;
        std::string password;
        bool keepUser = false;
    };
    // Asks for a user name (shown as user to begin with) and a password; nothing when
    // cancelled.
    [[nodiscard]] virtual std::optional<Login> AskLogin(const std::string& question,
                                                        const std::string& user) = 0;

    // Lets pending input run: clicks on Exit, the prompt box, the book selection.
    virtual void ProcessPendingEvents() = 0;
    // Asks the window to close, as the user's close does (it comes back as Form::CloseRequested).
    virtual void Close() = 0;
    // Ends the event loop; the program exits with status.
    virtual void Quit(int status) = 0;
};

}  // namespace orvantis::form
