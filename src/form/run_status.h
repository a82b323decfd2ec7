#pragma once

#include <string>

namespace orvantis::form {

// Where a run is, as the window's status bar shows it while the run goes: its progress and, once
// a call waits for a busy peer, that call. Only the figures are kept for every entry; the text is
// made when it is drawn.
class RunStatus {
  public:
    // Entry of count in the book's pass; a count of 0 means the run has ended. It ends a wait.
    void Progress(const std::string& bookName, int pass, int entry, int count);
    void Waiting(const std::string& call) { waitingCall_ = call; }
    [[nodiscard]] bool Ended() const { return count_ == 0; }
    // "Work: pass 1 of 2 (user entries), entry 5 of 30; waiting for ...", or "" once the run
    // has ended and waits for nothing.
    [[nodiscard]] std::string Text() const;

  private:
    std::string book_;
    int pass_ = 0;
    int entry_ = 0;
    int count_ = 0;
    std::string waitingCall_;
};

}  // namespace orvantis::form
