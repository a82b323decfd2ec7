// The two things every step of a run does: ask, when the prompt box is ticked, and log.
#include "base/text.h"
#include "processing/address_book_processor.h"

namespace orvantis {

bool AddressBookProcessor::ConfirmIfTicked(std::initializer_list<std::string_view> question) {
    return !host_.PromptTicked() || host_.Confirm(Concat(question));
}

void AddressBookProcessor::Log(std::initializer_list<std::string_view> pieces) {
    logLine_.resize(TotalSize(pieces));
    CopyPieces(pieces, logLine_.data());
    host_.AppendLog(logLine_);
    if (!logFile_) return;
    try {
        logFile_->Append(logLine_);
    } catch (const std::exception& failure) {
        logFailure_ = failure.what();
        logFile_.reset();
    }
}

}  // namespace orvantis
