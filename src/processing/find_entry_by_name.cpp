#include "processing/address_book_processor.h"

namespace orvantis {

int AddressBookProcessor::FindEntryByName(const std::string& name) {
    EntryCollection& entries = *state_.BookEntries;
    if (const auto position = entries.PositionOfDisplayName(name)) return *position;
    const int count = entries.Count();
    for (int k = 1; k <= count; ++k) {
        if (entries.Item(k)->DisplayName() == name) return k;
    }
    return -1;
}

}  // namespace orvantis
