#pragma once

#include <memory>

#include "service/address_book_service.h"
#include "service/vcard_book/stored_book.h"

namespace orvantis::vcard_book {

// The address book service's objects on an account of vCard books, for any store: entries,
// groups and members are handles on the books' cards, and every handle keeps the books alive.
// The entries of a book are live (positions follow the display order as it is now), a group's
// members a snapshot taken when first read; a search by name answers in O(log n).
[[nodiscard]] std::shared_ptr<Account> MakeAccount(std::shared_ptr<BookSet> books);

}  // namespace orvantis::vcard_book
