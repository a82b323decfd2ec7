#pragma once

#include <string>

namespace orvantis {

// The answers to the question asked before a change: the last three answer the rest of the
// run's questions too, Stop declining them until the run stops.
enum class ChangeAnswer { Yes, No, YesToAll, NoToAll, Stop };

// What a processing run needs of the program that hosts it: the window, the command line,
// or a test that scripts the answers.
class RunHost {
  public:
    virtual ~RunHost() = default;

    // Lets pending user input run (clicks on Exit, the prompt box, the book selection).
    virtual void ProcessPendingEvents() = 0;
    // Whether changes are to be confirmed, read at each decision.
    [[nodiscard]] virtual bool PromptTicked() = 0;
    // The question asked before a change.
    [[nodiscard]] virtual ChangeAnswer Confirm(const std::string& question) = 0;
    // The OK/Cancel warning asked when a stop was requested; true only for OK.
    [[nodiscard]] virtual bool ConfirmStop(const std::string& question) = 0;
    // A line of the run log, as the run writes it to the log file.
    virtual void AppendLog(const std::string& line) = 0;
    // The rows of the address book list; row r stands for position r + 2 of the book list.
    [[nodiscard]] virtual int BookRowCount() = 0;
    [[nodiscard]] virtual bool BookRowSelected(int row) = 0;
    // Where the run is, for a status line: the book's name, the pass (kUserPass, kGroupPass)
    // and entry i of n; a count of 0 means the run has ended.
    virtual void ShowProgress(const std::string& bookName, int pass, int entry, int count) = 0;
    // A call of the service waits for a peer that is busy (the mail client showing a dialog);
    // told again for as long as it waits, and until the next ShowProgress.
    virtual void ShowWaiting(const std::string& call) = 0;
    // Ends the program at once (a stopped run has saved what it did first): the run returns
    // right after.
    virtual void EndProgram() = 0;
};

// Whether any row of the host's address book list is selected.
[[nodiscard]] inline bool AnyRowSelected(RunHost& host) {
    for (int row = 0; row < host.BookRowCount(); ++row) {
        if (host.BookRowSelected(row)) return true;
    }
    return false;
}

}  // namespace orvantis
