#include "terminal_run_host.h"

#include <cstdio>
#include <iostream>
#include <ostream>

#include "cli/display_text.h"

namespace orvantis::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

}  // namespace

TerminalRunHost::TerminalRunHost(const Streams& streams, RunState& state,
                                 std::vector<std::string> bookNames, std::set<std::string> selected,
                                 bool prompt)
    : streams_(streams),
      state_(state),
      bookNames_(std::move(bookNames)),
      selected_(std::move(selected)),
      prompt_(prompt) {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousHandler_);
}

TerminalRunHost::~TerminalRunHost() {
    FlushLog();
    ClearProgress();
    sigaction(SIGINT, &previousHandler_, nullptr);
}

void TerminalRunHost::ProcessPendingEvents() {
    if (interrupted == 0) return;
    interrupted = 0;
    if (state_.RunActive) state_.ExitRequested = true;
}

bool TerminalRunHost::Confirm(const std::string& question) {
    FlushLog();
    ClearProgress();
    streams_.err << ForStream(question, streams_.errorIsTerminal) << " [y/N] " << std::flush;
    std::string answer;
    const bool answered = static_cast<bool>(std::getline(streams_.in, answer));
    if (!answered && interrupted != 0) {
        // Ctrl-C broke off the read: it declines the question and asks the run to stop, as
        // Exit does in the window. The input is still good, so later questions read it.
        streams_.err << '\n';  // the terminal has shown ^C
        streams_.in.clear();
        if (&streams_.in == &std::cin) std::clearerr(stdin);
        ProcessPendingEvents();
        return false;
    }
    // An answer read from a pipe or a file, or the end of the input, is written out, so that
    // the next question starts a line of its own.
    if (!answered || !streams_.inputIsTerminal) streams_.err << answer << '\n';
    if (!answered) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

// Ctrl-C already said to stop: the question is answered OK.
bool TerminalRunHost::ConfirmStop(const std::string& question) {
    FlushLog();
    ClearProgress();
    streams_.err << question << " OK (Ctrl-C)\n";
    return true;
}

void TerminalRunHost::AppendLog(const std::string& line) {
    ClearProgress();
    AppendForStream(pending_, line, streams_.outputIsTerminal);
    pending_.push_back('\n');
    if (pending_.size() >= kPendingMax) FlushLog();
    log_.Append(line);
}

void TerminalRunHost::FlushLog() {
    if (pending_.empty()) return;
    streams_.out.write(pending_.data(), static_cast<std::streamsize>(pending_.size())).flush();
    pending_.clear();
}

bool TerminalRunHost::BookRowSelected(int row) {
    return selected_.empty() || selected_.contains(bookNames_.at(static_cast<std::size_t>(row)));
}

void TerminalRunHost::ShowProgress(const std::string& bookName, int entry, int count) {
    // Every hundredth entry and at the end of a run (count 0), the log lines so far go out.
    if (count != 0 && entry != count && entry % 100 != 1) return;
    FlushLog();
    if (count == 0) {
        ClearProgress();  // the run's closing message gets a line of its own
        return;
    }
    if (!streams_.errorIsTerminal) return;
    streams_.err << "\r\x1b[K" << ForStream(bookName, true) << ": entry " << entry << " of "
                 << count << std::flush;
    progressShown_ = true;
}

void TerminalRunHost::ClearProgress() {
    if (!progressShown_) return;
    streams_.err << "\r\x1b[K" << std::flush;
    progressShown_ = false;
}

}  // namespace orvantis::cli
