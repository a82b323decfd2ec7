#pragma once

#include <functional>
#include <memory>

#include "service/address_book_service.h"
#include "service/memory/memory_store.h"

namespace orvantis::memory {

// A copy, as the books of a memory store (CreateMemorySession), of the books of a list: the
// books at the positions that selected accepts are read entry by entry through the service
// (kind, display name, address, and each group's members by display name and address), the
// others are there by name only, empty. A session on the copy behaves as the service does for
// what a run calls, and whatever a run changes in it stays in memory: this is how a run that
// must change nothing runs on a service that stores every change at once. A member that refers
// to an entry (ReferencedEntry) refers to the copy of the first entry with that entry's display
// name and address; any other is copied as a member that holds its address and display name.
[[nodiscard]] std::shared_ptr<BookTexts> CopyIntoMemory(
    Collection<AddressBook>& books, const std::function<bool(int position)>& selected);

}  // namespace orvantis::memory
