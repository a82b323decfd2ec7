/*
 * Progress and waits are reported separately, and Text joins whichever of them is set.
 */
#include "form/run_status.h"

#include "processing/run_progress.h"

namespace orvantis::form {

void RunStatus::Progress(const std::string& bookName, int pass, int entry, int count) {
    book_ = bookName;
    pass_ = pass;
    entry_ = entry;
    count_ = count;
    waitingCall_.clear();
}

std::string RunStatus::Text() const {
    std::string text = count_ == 0 ? "" : ProgressText(book_, pass_, entry_, count_);
    // With count_ 0 the text is the wait alone, without a leading "; ".
    if (!waitingCall_.empty()) text += (text.empty() ? "" : "; ") + WaitingText(waitingCall_);
    return text;
}

}  // namespace orvantis::form
