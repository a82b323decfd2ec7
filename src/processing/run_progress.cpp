#include "processing/run_progress.h"

namespace orvantis {

std::string ProgressText(std::string_view bookName, int pass, int entry, int count) {
    std::string text(bookName);
    text += pass == kUserPass ? ": pass 1 of 2 (user entries), entry "
                              : ": pass 2 of 2 (groups), entry ";
    text += std::to_string(entry);
    text += " of ";
    text += std::to_string(count);
    return text;
}

std::string WaitingText(std::string_view call) {
    return "waiting for the mail client, which is busy (" + std::string(call) + ")";
}

}  // namespace orvantis
