#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/interrupt_watch.h"
#include "cli/streams.h"
#include "processing/run_control.h"
#include "processing/run_host.h"

namespace orvantis::cli {

// The terminal as a run host: log lines go to standard output as the run goes,
// questions are asked on the terminal (y/N) when prompting, Ctrl-C is the terminal's "Exit",
// and a progress line goes to standard error when it is a terminal, kept below the log.
class TerminalRunHost : public RunHost {
  public:
    // Ctrl-C is what interrupts notes.
    TerminalRunHost(const Streams& streams, InterruptWatch& interrupts, RunControl& control,
                    std::vector<std::string> bookNames, std::set<std::string> selected,
                    bool prompt);
    ~TerminalRunHost() override;

    void ProcessPendingEvents() override;
    bool PromptTicked() override { return prompt_; }
    // Asked on standard error; y or yes, all (yes to all), none (no to all) or stop, in any
    // letter case; anything else, and the end of the input, is No.
    ChangeAnswer Confirm(const std::string& question) override;
    bool ConfirmStop(const std::string& question) override;
    void AppendLog(const std::string& line) override;
    int BookRowCount() override { return static_cast<int>(bookNames_.size()); }
    bool BookRowSelected(int row) override;
    void ShowProgress(const std::string& bookName, int pass, int entry, int count) override;
    // On a terminal, after the progress line; else one line for each call that waits.
    void ShowWaiting(const std::string& call) override;
    void EndProgram() override { ended_ = true; }

    [[nodiscard]] bool Ended() const { return ended_; }
    // Whether Ctrl-C came and the run never looked at it: while the books were written back.
    [[nodiscard]] bool InterruptPending() const { return interrupts_.Pending(); }

  private:
    [[nodiscard]] bool Pinned() const;
    void DrawProgress();
    void ClearProgress();
    void FlushLog();

    // Log lines wait in pending_ and go out together, in one write: every hundred entries,
    // before a question, at the end of a run, and whenever kPendingMax bytes have gathered.
    static constexpr std::size_t kPendingMax = 1 << 16;

    const Streams& streams_;
    InterruptWatch& interrupts_;
    RunControl& control_;
    std::vector<std::string> bookNames_;  // row r: position r + 2
    std::set<std::string> selected_;      // empty: every book
    bool prompt_;
    std::string progressText_;
    std::string lastProgress_;  // progressText_ without a wait
    bool waitTold_ = false;
    bool progressShown_ = false;
    bool ended_ = false;
    std::string pending_;
};

}  // namespace orvantis::cli
