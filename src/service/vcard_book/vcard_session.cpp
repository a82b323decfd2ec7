/*
 * Carries a session from login to write-back by passing its calls on to the set of books that the
 * opener returned. Login fills the store, and the null state of its books pointer marks a session
 * that is not logged in. In that state, asking for the account or undoing writes throws, while the
 * other queries give an empty result or the text known beforehand.
 */
#include "service/vcard_book/vcard_session.h"

#include "service/service_error.h"
#include "service/vcard_book/service_handles.h"

namespace orvantis::vcard_book {

namespace {

class VCardSession : public Session {
  public:
    VCardSession(OpenStore open, StorePlace place)
        : open_(std::move(open)), place_(std::move(place)) {}

    void Login() override {
        // When the opener throws, the store stays empty, so a failed second login leaves the
        // session logged out rather than on the earlier books.
        store_ = {};  // what the store held for an earlier login goes first
        store_ = open_();
    }
    std::shared_ptr<Account> RootAccount() override {
        if (!store_.books) throw ServiceError("Not logged in");
        return MakeAccount(store_.books);
    }
    std::vector<std::string> WriteBack() override {
        // The notices live in the session, not in the books, so they can be set before Login and
        // still hold after another one.
        return store_.books ? store_.books->WriteBack(writeBackNotice_, storedNotice_)
                            : std::vector<std::string>();
    }
    void SetWriteBackNotice(BookSet::WriteBackNotice notice) override {
        writeBackNotice_ = std::move(notice);
    }
    void SetStoredNotice(BookSet::StoredNotice notice) override {
        storedNotice_ = std::move(notice);
    }
    std::optional<std::vector<BookCopy>> BookTextsForCopy() override {
        if (!store_.books) return std::nullopt;
        std::vector<BookCopy> copies;
        for (std::size_t index = 0; index < store_.books->BookCount(); ++index) {
            StoredBook& book = store_.books->Book(index);
            // With three books the flag reads true, false, false: it goes by position alone.
            BookCopy copy{book.Name(), index == 0, {}};
            try {
                const VCardBook& cards = book.Cards();
                // Taken before the text, so it is kept even if serialising then throws.
                copy.readOnly = cards.ReadOnly();
                copy.text = cards.Serialized();
            } catch (const ServiceError&) {
                // copied empty: the copy's run passes over a book the service cannot read
            }
            copies.push_back(std::move(copy));
        }
        return copies;
    }
    std::vector<BookWritten> WrittenBooks() const override {
        return store_.books ? store_.books->LastWritten() : std::vector<BookWritten>();
    }
    UndoResult UndoWrites(const std::vector<BookWritten>& books) override {
        if (!store_.books) throw ServiceError("Not logged in");
        return store_.books->UndoWrites(books);
    }
    std::vector<std::string> PassedOver() const override {
        return store_.books ? store_.books->PassedOver() : std::vector<std::string>();
    }
    std::string Location() const override {
        // An empty location from the opened books also falls back to the one known before Login.
        const std::string found = store_.books ? store_.books->Location() : std::string();
        return found.empty() ? place_.location : found;
    }
    std::string NoBooksText() const override { return place_.noBooksText; }
    std::string BackupLocation() const override { return place_.backupLocation; }

  private:
    OpenStore open_;
    StorePlace place_;
    OpenedStore store_;
    BookSet::WriteBackNotice writeBackNotice_;
    BookSet::StoredNotice storedNotice_;
};

}  // namespace

std::shared_ptr<Session> CreateVCardSession(OpenStore open, StorePlace place) {
    return std::make_shared<VCardSession>(std::move(open), std::move(place));
}

}  // namespace orvantis::vcard_book
