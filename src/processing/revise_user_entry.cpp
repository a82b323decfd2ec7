#include "processing/address_book_processor.h"
#include "rules/text.h"

namespace orvantis {

void AddressBookProcessor::ReviseUserEntry(const std::string& prefix, Entry& entry) {
    const std::string oldAddress = entry.EmailAddress();
    const std::string newAddress = rewriter_.RewriteAddress(oldAddress);
    const std::string displayName = entry.DisplayName();
    const bool changes =
        newAddress != oldAddress &&
        ConfirmIfTicked({"Change ", displayName, " from ", oldAddress, " to ", newAddress, "?"});
    if (!changes) {
        host_.AppendLog(Concat({prefix, displayName, " is ", oldAddress, " (unchanged)."}));
        return;
    }
    host_.AppendLog(Concat({prefix, displayName, " was ", oldAddress, " now ", newAddress}));
    entry.SetEmailAddress(newAddress);
}

bool AddressBookProcessor::ConfirmIfTicked(std::initializer_list<std::string_view> question) {
    return !host_.PromptTicked() || host_.Confirm(Concat(question));
}

}  // namespace orvantis
