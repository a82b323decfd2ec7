#pragma once

#include <functional>
#include <memory>
#include <string>

#include "service/address_book_service.h"
#include "service/vcard_book/stored_book.h"

namespace orvantis::vcard_book {

// A store opened at Login: its books, and what it holds for as long as the session lasts
// (a lock; null for none), which the handles that outlive the session do not keep.
struct OpenedStore {
    std::shared_ptr<BookSet> books;
    std::shared_ptr<void> heldBySession;
};

// Opens a store at Login: takes what it holds and lists the books, reading no book yet.
// Throws ServiceError when it cannot.
using OpenStore = std::function<OpenedStore()>;

// Where a store is, as the session tells the user (Session::Location, NoBooksText,
// BackupLocation); known before Login.
struct StorePlace {
    std::string location;
    std::string noBooksText;
    std::string backupLocation;
};

// The session on an account of vCard books, whatever their store: Login opens the store,
// RootAccount serves its books (MakeAccount), and WriteBack stores every changed book
// (BookSet::WriteBack).
[[nodiscard]] std::shared_ptr<Session> CreateVCardSession(OpenStore open, StorePlace place);

}  // namespace orvantis::vcard_book
