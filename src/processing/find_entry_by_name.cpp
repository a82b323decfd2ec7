/*
 * Turns a name or a newly added entry into a position counted from 1, asking the collection first
 * and scanning by name when it gives none.
 */
#include "processing/address_book_processor.h"

namespace orvantis {

int AddressBookProcessor::FindEntryByName(EntryCollection& entries, const std::string& name) {
    if (const auto position = entries.PositionOfUserNamed(name)) return *position;
    const int count = entries.Count();
    for (int k = 1; k <= count; ++k) {
        const auto entry = entries.Item(k);
        if (entry->DisplayName() == name && entry->Kind() == EntryKind::User) return k;
    }
    return -1;
}

int AddressBookProcessor::PositionOfAdded(EntryCollection& entries, Entry& added,
                                          const std::string& name) {
    if (const auto position = entries.PositionOf(added)) return *position;
    const int found = FindEntryByName(entries, name);
    // When no user entry bears name, the name the entry itself reports is tried; -1 means both
    // failed.
    return found != -1 ? found : FindEntryByName(entries, added.DisplayName());
}

}  // namespace orvantis
