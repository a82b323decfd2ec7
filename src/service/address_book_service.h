#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "service/entry_kind.h"

// The address book service as the processing run and the window use it: a session with one
// account, whose address books hold entries (users and groups) and groups hold members.
// Objects are shared handles. Positions are 1-based. Every failing call throws ServiceError.
namespace orvantis {

template <typename Element>
class Collection {
  public:
    virtual ~Collection() = default;
    [[nodiscard]] virtual int Count() = 0;
    // The element at position (1 to Count); a position out of range fails.
    [[nodiscard]] virtual std::shared_ptr<Element> Item(int position) = 0;
};

class Entry;

class Member {
  public:
    virtual ~Member() = default;
    [[nodiscard]] virtual std::string DisplayName() = 0;
    [[nodiscard]] virtual std::string EmailAddress() = 0;
    // The entry of the group's own address book that the member refers to; nullptr for a
    // member that holds only an address, for one whose entry is in another book or gone, and
    // for a service that cannot tell.
    [[nodiscard]] virtual std::shared_ptr<Entry> ReferencedEntry() { return nullptr; }
    // Removes the member from its group.
    virtual void Delete() = 0;
};

class MemberCollection : public Collection<Member> {
  public:
    // Makes the entry a member of the group the collection belongs to; where in the group's
    // order it goes is the service's matter.
    virtual void Add(const std::shared_ptr<Entry>& entry) = 0;
    // Repoints the member at position: it now refers to entry, in the same place of the group,
    // and every other member keeps its place and order. Also for a member removed since the
    // collection was read (Delete), which is put back in its place. A service that can only
    // remove and add (the mail client's object API) keeps the place only where its server
    // puts an added member in the place of the one removed just before.
    virtual void Replace(int position, const std::shared_ptr<Entry>& entry) = 0;
};

class Entry {
  public:
    virtual ~Entry() = default;
    [[nodiscard]] virtual EntryKind Kind() = 0;
    [[nodiscard]] virtual std::string DisplayName() = 0;
    [[nodiscard]] virtual std::string EmailAddress() = 0;
    virtual void SetEmailAddress(const std::string& address) = 0;
    // The entry's addresses besides EmailAddress, for a service whose entries hold several
    // (a vCard's other EMAIL lines), in order; none for a service whose entries hold one.
    [[nodiscard]] virtual std::vector<std::string> OtherEmailAddresses() { return {}; }
    // Stores address as the other address at index (from 0) of OtherEmailAddresses.
    virtual void SetOtherEmailAddress(std::size_t /*index*/, const std::string& /*address*/) {
        throw std::logic_error("this service's entries hold one address");
    }
    // Keeps address on the entry beside its preferred one, marked as kept for a transition, so
    // that a later DropKeptAddresses removes it; false for a service whose entries hold one
    // address, which keeps nothing.
    virtual bool KeepAddress(const std::string& /*address*/) { return false; }
    // Removes the addresses kept so and gives them: none for a service that keeps none.
    [[nodiscard]] virtual std::vector<std::string> DropKeptAddresses() { return {}; }
    // The group's members, as a snapshot taken when the collection is first read (Count or
    // Item): later changes do not renumber it.
    [[nodiscard]] virtual std::shared_ptr<MemberCollection> Members() = 0;
    // Removes the entry from its address book.
    virtual void Delete() = 0;
};

class EntryCollection : public Collection<Entry> {
  public:
    // The entries that the filter selects: Count is their number at the search.
    [[nodiscard]] virtual std::shared_ptr<EntryCollection> Find(const std::string& filter) = 0;
    // Creates an entry; only the user kind is supported by every service.
    virtual std::shared_ptr<Entry> Add(const std::string& displayName,
                                       const std::string& emailAddress, const std::string& reserved,
                                       EntryKind kind) = 0;
    // The first position of a user entry whose display name equals name byte for byte, -1
    // when there is none; nullopt when the service cannot answer without a scan of every
    // entry.
    [[nodiscard]] virtual std::optional<int> PositionOfUserNamed(const std::string& /*name*/) {
        return std::nullopt;
    }
    // The position of entry, -1 when it is not in the collection; nullopt when the service
    // cannot tell.
    [[nodiscard]] virtual std::optional<int> PositionOf(Entry& /*entry*/) { return std::nullopt; }
};

class AddressBook {
  public:
    virtual ~AddressBook() = default;
    [[nodiscard]] virtual std::string Name() = 0;
    // Where the book is kept, for the user (a file, a URL); empty when the service cannot say.
    [[nodiscard]] virtual std::string Location() { return {}; }
    // The book's entries, live: positions follow the entries as they are now.
    [[nodiscard]] virtual std::shared_ptr<EntryCollection> AddressBookEntries() = 0;
    // What of the book the service could not read, once its entries were asked for (each
    // naming the place); those parts are left as they are, and the rest of the book is there.
    [[nodiscard]] virtual std::vector<std::string> Problems() { return {}; }
};

class Account {
  public:
    virtual ~Account() = default;
    // A snapshot of the account's address books; position 1 is the system address book.
    [[nodiscard]] virtual std::shared_ptr<Collection<AddressBook>> AddressBooks() = 0;
};

// A book as vCard text, for a copy in memory (see Session::BookTextsForCopy).
struct BookCopy {
    std::string name;
    bool readOnly = false;
    std::string text;
};

// A book that a write back stored: where, the backup of what it held before, and the
// checksum (Checksum) of the bytes written, by which undo tells that it is still as written.
// A card that a write back sent to a server: its URL, the ETag the server gave it (empty when
// the card was deleted), and its text before (empty when the write created it). A record read
// back whose texts cannot be read says so (beforeLost): such a card is never taken for one
// the write created. A card about to be sent, or whose answer never came, is not settled: the
// server may or may not hold the text sent, known by its checksum (Checksum; empty for a
// deletion), and etag is the one it had before. A card the write created has its UID's key
// (UidKey), by which undo finds it where a server stored it under another address.
struct CardWritten {
    std::string url;
    std::string etag;
    std::string before;
    bool beforeLost = false;
    std::string sentChecksum{};
    bool settled = true;
    std::string uid{};
};

// A book that a write back stored: a file with the backup of what it held before and the
// checksum (Checksum) of the bytes written, by which undo tells that it is still as written;
// or a server's book, with the cards sent. A planned one tells what a store that stores card by
// card is about to send; the book's write replaces it once it is done.
struct BookWritten {
    std::string name;
    std::string file;
    std::string backup;
    std::string checksum;
    std::vector<CardWritten> cards;
    bool planned = false;
};

// What undoing a write back did: the books put back (also those found as they were before,
// which an undo cut short had put back), and each book or card left alone with the reason.
struct UndoResult {
    std::vector<std::string> restored;
    std::vector<std::string> leftAlone;
    // Those that could not be put back now (a file or the server failed): the run stays to be
    // undone, and the next undo tries them again.
    std::vector<std::string> failed{};
};

class Session {
  public:
    virtual ~Session() = default;
    virtual void Login() = 0;
    [[nodiscard]] virtual std::shared_ptr<Account> RootAccount() = 0;
    // Stores every change made so far and gives the names of the books it stored. Changes
    // not written back are discarded when the session is released, so callers write back at
    // the end of a run and of the program.
    virtual std::vector<std::string> WriteBack() = 0;
    // Whether every change is stored by the call that makes it (and WriteBack has nothing to
    // do), so that a run that must change nothing runs on a copy (CopyIntoMemory).
    [[nodiscard]] virtual bool StoresAsItGoes() const { return false; }
    // Who is told, with the call's name, each time a call waits for a peer that is busy (the
    // mail client showing a dialog); a service whose peer never makes it wait never tells.
    // An empty notice tells no one.
    virtual void SetBusyNotice(std::function<void(const std::string& call)> /*notice*/) {}
    // Who is told, by WriteBack, of each book it is about to store: its name, and that it is
    // book index of count books to store. An empty notice tells no one.
    virtual void SetWriteBackNotice(
        std::function<void(const std::string& book, int index, int count)> /*notice*/) {}
    // Who is told, by WriteBack, of each book it stored, as WrittenBooks gives it, as soon as
    // it is stored: also a book stored in part before its write failed, and before any later
    // book is tried; a store that stores card by card tells first what it is about to send
    // (BookWritten::planned). An empty notice tells no one.
    virtual void SetStoredNotice(std::function<void(const BookWritten& book)> /*notice*/) {}

    // The texts of the account's books as they stand in this session, changes included, for
    // a copy in memory (a preview's); nothing for a service that cannot give them, whose
    // books are then copied through its calls (CopyIntoMemory). A book that cannot be read
    // is copied empty.
    // The books that the last WriteBack stored, with their backups; none for a service that
    // keeps no backups of its own files (undo is then not possible).
    [[nodiscard]] virtual std::vector<BookWritten> WrittenBooks() const { return {}; }
    // Puts back what the write backs that gave books (WrittenBooks) stored, each book or card
    // only while it still holds what was written then. The session must be logged in; a
    // service that cannot undo leaves every book alone.
    [[nodiscard]] virtual UndoResult UndoWrites(const std::vector<BookWritten>& books) {
        UndoResult result;
        for (const auto& book : books)
            result.leftAlone.push_back(book.name + ": this service cannot undo a run");
        return result;
    }

    [[nodiscard]] virtual std::optional<std::vector<BookCopy>> BookTextsForCopy() {
        return std::nullopt;
    }

    // Where the account is, for the user: a folder, a server's address, "ole:PROGID"; empty
    // when the service cannot say.
    [[nodiscard]] virtual std::string Location() const { return {}; }
    // What looks like a book in the account but is not read as one (a folder named X.vcf, a
    // link to nothing), each naming the place and why; known once logged in.
    [[nodiscard]] virtual std::vector<std::string> PassedOver() const { return {}; }
    // What to tell the user when the account has no book that a run could process.
    [[nodiscard]] virtual std::string NoBooksText() const {
        return Location().empty() ? "No address books in the account"
                                  : "No address books in " + Location();
    }
    // The folder where the books' backups go as they are written; empty for a service that
    // keeps none.
    [[nodiscard]] virtual std::string BackupLocation() const { return {}; }
};

}  // namespace orvantis
