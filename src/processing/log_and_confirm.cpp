// The two things every step of a run does: ask, when the prompt box is ticked, and log.
#include "base/text.h"
#include "processing/address_book_processor.h"

namespace orvantis {

bool AddressBookProcessor::ConfirmIfTicked(std::initializer_list<std::string_view> question) {
    if (!host_.PromptTicked()) return true;
    if (answerForAll_) return *answerForAll_;
    switch (host_.Confirm(Concat(question))) {
        case ChangeAnswer::Yes:
            return true;
        case ChangeAnswer::No:
            return false;
        case ChangeAnswer::YesToAll:
            answerForAll_ = true;
            return true;
        case ChangeAnswer::NoToAll:
            answerForAll_ = false;
            return false;
        case ChangeAnswer::Stop:
            // Declines this change and the rest until the run stops, at its next stopping
            // point, without the stop question: the answer was that question's OK.
            answerForAll_ = false;
            stopAnswered_ = true;
            control_.stopRequested_ = true;
            return false;
    }
    return false;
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
