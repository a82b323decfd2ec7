/*
 * Runs over an account's books in list order, to store their changes and to find the card a member
 * reference names. Both carry on past a book that fails: storing reports the failures together at
 * the end, the lookup treats such a book as having no match.
 */
#include "stored_book.h"

#include "base/text.h"
#include "service/service_error.h"

namespace orvantis::vcard_book {

std::vector<std::string> BookSet::WriteBack(const WriteBackNotice& notice,
                                            const StoredNotice& stored) {
    // Counted before anything is stored, since a stored book may no longer report changes: with
    // books 1 and 3 changed, the notices say 1 of 2, then 2 of 2.
    int count = 0;
    for (std::size_t index = 0; index < BookCount(); ++index) count += Book(index).HasChanges();
    std::vector<std::string> written;
    std::string failures;
    int told = 0;
    lastWritten_.clear();
    for (std::size_t index = 0; index < BookCount(); ++index) {
        StoredBook& book = Book(index);
        if (notice && book.HasChanges()) notice(book.Name(), ++told, count);
        bool tried = false;
        try {
            // The same callback hears of a write twice: as planned, from a store that announces
            // it, and below as LastWrite tells it.
            tried = book.WriteBack(stored);
            if (tried) written.push_back(book.Name());
        } catch (const std::runtime_error& error) {  // the service's, or a file's
            failures += (failures.empty() ? "" : "; ") + std::string(error.what());
            // A failed book may have been stored in part, so its LastWrite is still asked for.
            tried = true;
        }
        // Nothing stored in this run: LastWrite could still tell of an earlier one.
        if (!tried) continue;
        if (auto write = book.LastWrite()) {
            lastWritten_.push_back(std::move(*write));
            if (stored) stored(lastWritten_.back());
        }
    }
    // Each failure names its book and what became of it; the books stored are named after.
    if (!failures.empty()) {
        // Thrown only after the loop, so lastWritten_ is complete for an undo even then.
        throw ServiceError(failures +
                           (written.empty() ? "" : "; written back: " + Join(written, ", ")));
    }
    return written;
}

std::optional<BookSet::Resolved> BookSet::Resolve(VCardBook& home, std::string_view reference,
                                                  std::uint64_t keyHash) {
    if (Card* card = home.FindByUid(reference, keyHash)) return Resolved{&home, card};
    for (std::size_t index = 0; index < BookCount(); ++index) {
        try {
            // Cards may read the book from its store, so a reference found early spares reading
            // the later books.
            VCardBook& book = Book(index).Cards();
            if (&book == &home) continue;
            if (Card* card = book.FindByUid(reference, keyHash)) return Resolved{&book, card};
        } catch (const ServiceError&) {
            // An unreadable book holds no member; opening it directly reports why.
        }
    }
    return std::nullopt;
}

}  // namespace orvantis::vcard_book
