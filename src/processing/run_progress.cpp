/*
 * Words the run's position and its waiting state for display.
 */
#include "processing/run_progress.h"

namespace orvantis {

std::string ProgressText(std::string_view bookName, int pass, int entry, int count) {
    const std::string position = std::to_string(entry) + " of " + std::to_string(count);
    if (pass == kWriteBackPass)
        return "writing back " + std::string(bookName) + " (" + position + ")";
    std::string text(bookName);
    // Any pass other than the user pass is worded as the group pass here, since writing back has
    // already returned; a new pass needs its own case above.
    text += pass == kUserPass ? ": pass 1 of 2 (user entries), entry "
                              : ": pass 2 of 2 (groups), group ";
    return text + position;
}

std::string WaitingText(std::string_view call) {
    return "waiting for the mail client, which is busy (" + std::string(call) + ")";
}

}  // namespace orvantis
