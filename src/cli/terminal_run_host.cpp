#include "terminal_run_host.h"

#include <cstdio>
#include <iostream>
#include <ostream>
#include <string_view>

#include "base/text.h"
#include "cli/display_text.h"
#include "processing/run_progress.h"

namespace orvantis::cli {

namespace {

// Terminal controls (ECMA-48 and DEC) that draw the progress line.
constexpr std::string_view kClearLine = "\x1b[K";  // from the cursor to the line's end
constexpr std::string_view kSaveCursor = "\0337";  // ESC 7 (an octal escape is 3 digits)
constexpr std::string_view kRestoreCursor = "\0338";
constexpr std::string_view kCursorUp = "\x1b[1A";
constexpr std::string_view kWholeScreenScrolls = "\x1b[r";  // the scrolling region reset

}  // namespace

TerminalRunHost::TerminalRunHost(const Streams& streams, InterruptWatch& interrupts,
                                 RunControl& control, std::vector<std::string> bookNames,
                                 std::set<std::string> selected, bool prompt)
    : streams_(streams),
      interrupts_(interrupts),
      control_(control),
      bookNames_(std::move(bookNames)),
      selected_(std::move(selected)),
      prompt_(prompt) {}

TerminalRunHost::~TerminalRunHost() {
    ClearProgress();
    FlushLog();
}

void TerminalRunHost::ProcessPendingEvents() {
    if (!interrupts_.Take()) return;
    control_.RequestStop();
}

ChangeAnswer TerminalRunHost::Confirm(const std::string& question) {
    ClearProgress();
    FlushLog();
    streams_.err << ForStream(question, streams_.errorIsTerminal) << " [y/N/all/none/stop] "
                 << std::flush;
    std::string answer;
    const bool answered = static_cast<bool>(std::getline(streams_.in, answer));
    if (!answered && interrupts_.Pending()) {
        // Ctrl-C broke off the read: it declines the question and asks the run to stop, as
        // Exit does in the window. The input is still good, so later questions read it.
        streams_.err << '\n';  // the terminal has shown ^C
        streams_.in.clear();
        if (&streams_.in == &std::cin) std::clearerr(stdin);
        ProcessPendingEvents();
        return ChangeAnswer::No;
    }
    // An answer read from a pipe or a file, or the end of the input, is written out, so that
    // the next question starts a line of its own.
    if (!answered || !streams_.inputIsTerminal) streams_.err << answer << '\n';
    if (!answered) return ChangeAnswer::No;
    const std::string word = AsciiUpperCopy(answer);
    if (word == "Y" || word == "YES") return ChangeAnswer::Yes;
    if (word == "ALL") return ChangeAnswer::YesToAll;
    if (word == "NONE") return ChangeAnswer::NoToAll;
    if (word == "STOP") return ChangeAnswer::Stop;
    return ChangeAnswer::No;
}

// Ctrl-C already said to stop: the question is answered OK.
bool TerminalRunHost::ConfirmStop(const std::string& question) {
    ClearProgress();
    FlushLog();
    streams_.err << question << " OK (Ctrl-C)\n";
    return true;
}

void TerminalRunHost::AppendLog(const std::string& line) {
    AppendForStream(pending_, line, streams_.outputIsTerminal);
    pending_.push_back('\n');
    if (pending_.size() >= kPendingMax) FlushLog();
}

// A progress line that is not pinned shares its row with the log: it is wiped before log
// lines go to the same terminal and drawn again below them.
void TerminalRunHost::FlushLog() {
    if (pending_.empty()) return;
    const bool redraw = progressShown_ && !Pinned() && streams_.outputIsTerminal;
    if (redraw) ClearProgress();
    streams_.out.write(pending_.data(), static_cast<std::streamsize>(pending_.size())).flush();
    pending_.clear();
    if (redraw) DrawProgress();
}

bool TerminalRunHost::BookRowSelected(int row) {
    return selected_.empty() || selected_.contains(bookNames_.at(static_cast<std::size_t>(row)));
}

void TerminalRunHost::ShowProgress(const std::string& bookName, int pass, int entry, int count) {
    waitTold_ = false;
    // Every hundredth entry, the last one of a pass and at the end of a run (count 0), the
    // log lines so far go out and the progress line is drawn anew.
    if (count != 0 && entry != count && entry % 100 != 1 && pass != kWriteBackPass) return;
    if (count == 0) {
        ClearProgress();  // the run's closing message gets a line of its own
        FlushLog();
        return;
    }
    FlushLog();
    if (!streams_.errorIsTerminal) return;
    lastProgress_ = ProgressText(ForStream(bookName, true), pass, entry, count);
    progressText_ = lastProgress_;
    DrawProgress();
}

void TerminalRunHost::ShowWaiting(const std::string& call) {
    if (streams_.errorIsTerminal) {
        progressText_ = lastProgress_ + (lastProgress_.empty() ? "" : "; ") + WaitingText(call);
        DrawProgress();
        return;
    }
    if (waitTold_) return;
    waitTold_ = true;
    FlushLog();
    streams_.err << "orvantis-cli: " << WaitingText(call) << '\n';
}

bool TerminalRunHost::Pinned() const { return streams_.sharedTerminalRows >= 3; }

// Pinned, the line sits on the terminal's last row, outside the scrolling region that the log
// lines move in, so it stays in view however fast they come (as apt's progress bar does).
void TerminalRunHost::DrawProgress() {
    if (!Pinned()) {
        streams_.err << '\r' << kClearLine << progressText_ << std::flush;
        progressShown_ = true;
        return;
    }
    const int rows = streams_.sharedTerminalRows;
    if (!progressShown_) {
        // A new line keeps the cursor's row clear of the last row; the scrolling region (set
        // with the cursor saved, as setting it moves the cursor home) ends above it.
        streams_.err << '\n'
                     << kSaveCursor << "\x1b[1;" << rows - 1 << 'r' << kRestoreCursor << kCursorUp;
    }
    streams_.err << kSaveCursor << "\x1b[" << rows << ";1H" << kClearLine << progressText_
                 << kRestoreCursor << std::flush;
    progressShown_ = true;
}

void TerminalRunHost::ClearProgress() {
    if (!progressShown_) return;
    if (Pinned()) {
        streams_.err << kSaveCursor << kWholeScreenScrolls << "\x1b[" << streams_.sharedTerminalRows
                     << ";1H" << kClearLine << kRestoreCursor;
    } else {
        streams_.err << '\r' << kClearLine;
    }
    streams_.err << std::flush;
    progressShown_ = false;
}

}  // namespace orvantis::cli
