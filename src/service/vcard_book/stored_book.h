#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/address_book_service.h"
#include "service/vcard_book/vcard_book.h"

namespace orvantis::vcard_book {

// An address book as a store keeps it (a file, a server's collection): its name, where it
// is, and its cards, read from the store when first asked for and written back to it. What a
// store implements is this and BookSet's list of its books; the session, the service's
// handles and the write-back loop are shared by every store.
class StoredBook {
  public:
    virtual ~StoredBook() = default;
    [[nodiscard]] virtual const std::string& Name() const = 0;
    // Where the book is kept, for the user (a file, a URL).
    [[nodiscard]] virtual std::string Location() const = 0;
    // The cards; throws ServiceError when they cannot be read.
    [[nodiscard]] virtual VCardBook& Cards() = 0;
    // What of the book could not be read once Cards was (each naming the place); the rest of
    // the book is there.
    [[nodiscard]] virtual std::vector<std::string> Problems() const { return {}; }
    // Told what a store that stores card by card is about to send, before it sends anything.
    using PlannedNotice = std::function<void(const BookWritten& planned)>;
    // Stores the changes made to the cards, keeping what the store needs to undo it (a backup);
    // true when anything was stored. Throws ServiceError (or FileError) when it cannot. A book
    // that is never stored (read-only, or held in memory only) keeps this default.
    virtual bool WriteBack(const PlannedNotice& /*planned*/) { return false; }
    // What the last WriteBack stored of the book, for a store that can undo it: also when it
    // failed part-way (a server's cards sent before the failure); nothing when it stored
    // nothing.
    [[nodiscard]] virtual std::optional<BookWritten> LastWrite() const { return std::nullopt; }
    // Whether WriteBack has changes to store.
    [[nodiscard]] virtual bool HasChanges() const { return false; }
};

// The books of an account, in list order: position 1 is the system address book.
class BookSet {
  public:
    virtual ~BookSet() = default;
    [[nodiscard]] virtual std::size_t BookCount() const = 0;
    [[nodiscard]] virtual StoredBook& Book(std::size_t index) = 0;

    // Told, before each book with changes is stored, its name and that it is book index of
    // count.
    using WriteBackNotice = std::function<void(const std::string& book, int index, int count)>;
    // Told of each book stored (Session::SetStoredNotice).
    using StoredNotice = std::function<void(const BookWritten& book)>;

    // Writes back every book and gives the names of those written; after all were tried, one
    // ServiceError names every failure.
    std::vector<std::string> WriteBack(const WriteBackNotice& notice = {},
                                       const StoredNotice& stored = {});
    // Puts back what books stored (see Session::UndoWrites); a store that cannot leaves them.
    [[nodiscard]] virtual UndoResult UndoWrites(const std::vector<BookWritten>& books) {
        UndoResult result;
        for (const auto& book : books)
            result.leftAlone.push_back(book.name + ": this service cannot undo a run");
        return result;
    }
    // Where the store found its books, when it had to look for them (a server's address book
    // home); empty: where the session was told.
    [[nodiscard]] virtual std::string Location() const { return {}; }
    // What looks like a book but is not read as one (Session::PassedOver).
    [[nodiscard]] virtual std::vector<std::string> PassedOver() const { return {}; }
    // The books that the last WriteBack stored, as their LastWrite tells.
    [[nodiscard]] std::vector<BookWritten> LastWritten() const { return lastWritten_; }

    struct Resolved {
        VCardBook* book;
        Card* card;
    };
    // The card a member reference ("urn:uuid:X" or a bare UID) names: in home first, then
    // in the account's other books. Books that cannot be read are passed over. keyHash is
    // UidKeyHash(reference).
    [[nodiscard]] std::optional<Resolved> Resolve(VCardBook& home, std::string_view reference,
                                                  std::uint64_t keyHash);

  private:
    std::vector<BookWritten> lastWritten_;
};

}  // namespace orvantis::vcard_book
