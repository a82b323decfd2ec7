#include "processing/address_book_processor.h"

namespace orvantis {

void AddressBookProcessor::ReviseUserEntry(const std::string& prefix, Entry& entry) {
    const std::string oldAddress = entry.EmailAddress();
    const std::string newAddress = rewriter_.RewriteAddress(oldAddress);
    const std::string displayName = entry.DisplayName();
    const bool changes =
        newAddress != oldAddress &&
        ConfirmIfTicked({"Change ", displayName, " from ", oldAddress, " to ", newAddress, "?"});
    if (changes) {
        Log({prefix, displayName, " was ", oldAddress, " now ", newAddress});
        entry.SetEmailAddress(newAddress);
        ++summary_.addressesChanged;
    } else {
        Log({prefix, displayName, " is ", oldAddress, " (unchanged)."});
    }
    ReviseOtherAddresses(prefix, entry, displayName);
}

void AddressBookProcessor::ReviseOtherAddresses(const std::string& prefix, Entry& entry,
                                                const std::string& displayName) {
    const std::vector<std::string> others = entry.OtherEmailAddresses();
    for (std::size_t index = 0; index < others.size(); ++index) {
        const std::string& oldAddress = others[index];
        const std::string newAddress = rewriter_.RewriteAddress(oldAddress);
        if (newAddress == oldAddress || !ConfirmIfTicked({"Change ", displayName, " from ",
                                                          oldAddress, " to ", newAddress, "?"})) {
            continue;
        }
        Log({prefix, displayName, " was ", oldAddress, " now ", newAddress});
        entry.SetOtherEmailAddress(index, newAddress);
        ++summary_.addressesChanged;
    }
}

}  // namespace orvantis
