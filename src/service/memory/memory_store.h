#pragma once

#include <memory>
#include <string>
#include <vector>

#include "service/address_book_service.h"

namespace orvantis::memory {

// A book of a memory store: its name, whether it is read-only, and its vCard text as last
// written back.
using BookText = BookCopy;

// The books of a memory store, in list order: position 1 is the system address book.
using BookTexts = std::vector<BookText>;

// A session on books held in memory only: Login reads them from their texts, and WriteBack
// stores each changed book back into its text, so that the next session reads it; nothing
// reaches a disk or a server. The run set-up makes such a store for a dry run
// (CopyIntoMemory); it cannot be named by a service address.
[[nodiscard]] std::shared_ptr<Session> CreateMemorySession(std::shared_ptr<BookTexts> books);

}  // namespace orvantis::memory
