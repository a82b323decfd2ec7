/*
 * Gives callers handles through which they walk from an account to its address books, their
 * entries, and the members of a group. The handles share ownership of one BookSet and refer to
 * books and cards inside it, so a handle stays usable after the one it came from is gone. Changes
 * go through VCardBook; a CardEntry first checks that its card has not been deleted. Positions are
 * 1-based and pass through CheckedIndex. Book entries are read from the book at the moment of the
 * call, a group's members from a snapshot, and a name search from a range that Item renews when
 * the order has changed.
 */
#include "service_handles.h"

#include "service/name_filter.h"
#include "service/service_error.h"
#include "service/vcard_book/member_value.h"

namespace orvantis::vcard_book {

namespace {

using BooksPtr = std::shared_ptr<BookSet>;

// The 0-based index of a position from 1 to count; what() names the collection when it fails,
// and is called only then.
template <typename Describe>
std::size_t CheckedIndex(int position, std::size_t count, const Describe& what) {
    // The test for less than 1 comes first, since a negative position cast to size_t would become
    // a huge number. With a count of 3, position 3 gives index 2, while 0 and 4 throw.
    if (position < 1 || static_cast<std::size_t>(position) > count) {
        throw ServiceError(what() + " has no element at position " + std::to_string(position));
    }
    return static_cast<std::size_t>(position - 1);
}

// Refers to the card instead of copying it, so several handles of one card see the same state, its
// deletion included. This relies on a card staying at its address for as long as the BookSet
// lives.
class CardEntry : public Entry {
  public:
    CardEntry(BooksPtr books, VCardBook& book, Card& card)
        : books_(std::move(books)), book_(book), card_(card) {}

    EntryKind Kind() override { return Live().kind; }
    std::string DisplayName() override { return std::string(Live().displayName); }
    std::string EmailAddress() override { return book_.EmailAddressOf(Live()); }
    void SetEmailAddress(const std::string& address) override {
        book_.SetEmailAddress(Live(), address);
    }
    std::vector<std::string> OtherEmailAddresses() override {
        return book_.OtherEmailAddressesOf(Live());
    }
    void SetOtherEmailAddress(std::size_t index, const std::string& address) override {
        book_.SetOtherEmailAddress(Live(), index, address);
    }
    bool KeepAddress(const std::string& address) override {
        return book_.KeepAddress(Live(), address);
    }
    std::vector<std::string> DropKeptAddresses() override {
        return book_.DropKeptAddresses(Live());
    }
    std::shared_ptr<MemberCollection> Members() override;
    // Live throws for a card already marked as deleted, so deleting through a second handle
    // reports an error and does not reach the book.
    void Delete() override { book_.Delete(Live()); }

    VCardBook& Book() { return book_; }
    const BooksPtr& Books() const { return books_; }
    // The card, also when it was deleted.
    Card& Stored() { return card_; }
    // The check is made anew on each call, because another handle may have deleted the card since.
    // The message reads the name from the deleted card, so its text has to outlast the deletion.
    Card& Live() {
        if (card_.deleted)
            throw ServiceError("The entry " + std::string(card_.displayName) +
                               " was deleted from " + book_.Name());
        return card_;
    }

  private:
    BooksPtr books_;
    VCardBook& book_;
    Card& card_;
};

// A member line of a snapshot: its text and place in the group, what it says, and the card it
// refers to, looked up once for every handle of that member.
struct MemberLine {
    std::string_view line;
    // Counts all the lines of the card, not just its members: when the member lines are lines[4]
    // and lines[6], positions 1 and 2 carry the indexes 4 and 6.
    std::size_t index;
    MemberValue value;
    std::uint64_t uidHash = 0;  // of a card reference
    // Empty on the outside means not looked up yet; filled with an empty inner value means looked
    // up without finding a card, so a miss is remembered too.
    std::optional<std::optional<BookSet::Resolved>> resolved;
};

// Works on a snapshot: once the member lines are read, neither Add nor a member's Delete alters
// it. A Count of 3 stays 3 after either, and positions do not shift while a caller deletes members
// one by one. Item calls shared_from_this, so the object must be owned by a shared_ptr, as
// CardEntry::Members makes it.
class GroupMembers : public MemberCollection, public std::enable_shared_from_this<GroupMembers> {
  public:
    // The member lines are picked out and read when they are first asked for, so that a
    // collection taken only to add a member costs nothing in a group of any size.
    explicit GroupMembers(CardEntry group) : group_(std::move(group)) {}

    int Count() override { return static_cast<int>(Members().size()); }
    std::shared_ptr<Member> Item(int position) override;
    void Add(const std::shared_ptr<Entry>& entry) override {
        CardEntry& card = CardOf(entry);
        // Needed for a list of copies as well, although reference goes unused there: the call
        // gives a card without a UID one, and the uid is read from the card only afterwards.
        const std::string_view reference = card.Book().ReferenceTo(card.Live());
        if (group_.Live().listOfCopies) {
            // The address comes from the card's own book, which need not be the group's.
            group_.Book().AddMemberCopy(group_.Live(), card.Live().uid, card.Live().displayName,
                                        card.Book().EmailAddressOf(card.Live()));
        } else {
            group_.Book().AddMemberReference(group_.Live(), reference);
        }
    }
    void Replace(int position, const std::shared_ptr<Entry>& entry) override;

    CardEntry& Group() { return group_; }
    const BooksPtr& Books() const { return group_.Books(); }

  private:
    static CardEntry& CardOf(const std::shared_ptr<Entry>& entry) {
        auto* card = dynamic_cast<CardEntry*>(entry.get());
        // A null entry ends here too, since dynamic_cast of a null pointer gives null.
        if (card == nullptr)
            throw ServiceError("Only entries of this account can become group members");
        return *card;
    }
    // Makes the member line refer to entry, in its place; gives the line as it now stands.
    std::optional<std::string_view> Repoint(const MemberLine& member,
                                            const std::shared_ptr<Entry>& entry) {
        CardEntry& card = CardOf(entry);
        // An entry without a UID is given one first.
        const std::string_view reference = card.Book().ReferenceTo(card.Live());
        Card& group = group_.Live();
        if (!group.listOfCopies)
            return group_.Book().ReplaceMemberLine(group, member.index, member.line.data(),
                                                   reference);
        // Like ReplaceMemberLine, gets the address of the old line besides its index; an empty
        // result tells Replace that the line was not replaced.
        return group_.Book().ReplaceMemberCopy(group, member.index, member.line.data(),
                                               card.Live().uid, card.Live().displayName,
                                               card.Book().EmailAddressOf(card.Live()));
    }
    // Filled once, so references to its elements stay valid.
    std::vector<MemberLine>& Members() {
        // Once filled, the snapshot is returned without asking Live, so Count goes on answering
        // after the group was deleted. On the first call Live runs before emplace, so a deleted
        // group throws and leaves members_ empty.
        if (!members_) {
            const auto& lines = group_.Live().lines;
            members_.emplace().reserve(lines.size());  // never grown, never moved
            for (std::size_t index = 0; index < lines.size(); ++index) {
                const std::string_view line = lines[index];
                if (!IsMemberLine(group_.Live(), line)) continue;
                members_->push_back(ReadMemberLine(line, index));
            }
        }
        return *members_;
    }
    MemberLine ReadMemberLine(std::string_view line, std::size_t index) {
        // resolved starts out empty. When Replace assigns the new MemberLine over the old one,
        // this drops the remembered card, and the next Resolve looks up the new reference.
        MemberLine member{line, index, ReadMemberValue(line, group_.Live().listOfCopies), 0,
                          std::nullopt};
        if (!member.value.free) member.uidHash = UidKeyHash(member.value.reference);
        return member;
    }

    CardEntry group_;  // a handle of its own, which keeps the account alive
    std::optional<std::vector<MemberLine>> members_;
};

class GroupMember : public Member {
  public:
    // The handle keeps its collection, and so the member, the group and the account, alive.
    GroupMember(std::shared_ptr<GroupMembers> collection, MemberLine& member)
        : collection_(std::move(collection)), member_(member) {}

    // For a reference, the card's present name goes before what the line says, also in a list of
    // copies. Without a live card the line's own name serves, and if that is empty, the bare
    // reference.
    std::string DisplayName() override {
        const MemberValue& value = member_.value;
        if (value.free) return value.displayName;
        const auto card = Resolve();
        if (card) return std::string(card->card->displayName);
        return value.displayName.empty() ? value.reference : value.displayName;
    }
    std::string EmailAddress() override {
        // A copy is the member's address as the list holds it, which may be older than its card.
        if (member_.value.free || member_.value.copied) return member_.value.address;
        // The card may belong to another book of the set, so the address is asked of the book that
        // Resolve found it in. A reference without a live card gives an empty string.
        const auto card = Resolve();
        return card ? card->book->EmailAddressOf(*card->card) : std::string();
    }
    std::shared_ptr<Entry> ReferencedEntry() override {
        if (member_.value.free) return nullptr;
        const auto card = Resolve();
        VCardBook& home = collection_->Group().Book();
        // Only a card of the group's own book is handed out as an entry. For a member in another
        // book this gives null, though DisplayName still shows that card's name.
        if (!card || card->book != &home) return nullptr;
        return std::make_shared<CardEntry>(collection_->Books(), home, *card->card);
    }
    void Delete() override {
        CardEntry& group = collection_->Group();
        // A false result means that no line was removed, which is reported as an error instead of
        // being passed over.
        if (!group.Book().RemoveMemberLine(group.Live(), member_.index, member_.line.data())) {
            throw ServiceError("The member " + DisplayName() + " was already removed from " +
                               group.DisplayName());
        }
    }

  private:
    std::optional<BookSet::Resolved> Resolve() {
        // A reference, so the lookup is stored in the shared MemberLine and serves the other
        // handles of this member. A miss is kept as well: a card that gets this UID later is not
        // found through this snapshot unless Replace renews the member.
        auto& resolved = member_.resolved;
        if (!resolved)
            resolved = collection_->Books()->Resolve(collection_->Group().Book(),
                                                     member_.value.reference, member_.uidHash);
        // Tested on each call and not just at the lookup, because the remembered card can be
        // deleted in between.
        if (*resolved && (*resolved)->card->deleted) return std::nullopt;
        return *resolved;
    }

    std::shared_ptr<GroupMembers> collection_;
    MemberLine& member_;
};

std::shared_ptr<Member> GroupMembers::Item(int position) {
    auto& members = Members();
    const std::size_t index = CheckedIndex(
        position, members.size(), [&] { return "The members of " + group_.DisplayName(); });
    return std::make_shared<GroupMember>(shared_from_this(), members[index]);
}

void GroupMembers::Replace(int position, const std::shared_ptr<Entry>& entry) {
    auto& members = Members();
    // The position is checked before Repoint runs, so a bad one throws before the entry can be
    // given a UID or the group is changed.
    MemberLine& member = members[CheckedIndex(
        position, members.size(), [&] { return "The members of " + group_.DisplayName(); })];
    const auto line = Repoint(member, entry);
    if (!line) {
        throw ServiceError("Member " + std::to_string(position) + " of " + group_.DisplayName() +
                           " was changed elsewhere");
    }
    member = ReadMemberLine(*line, member.index);  // handles of the member see it repointed
}

std::shared_ptr<MemberCollection> CardEntry::Members() {
    // Called for its check alone: a deleted entry throws here and not at the first use of the
    // collection.
    Live();
    return std::make_shared<GroupMembers>(*this);
}

// The entries a search by name found: their number as it was at the search, and the entries
// that bear the name as the book is now (they stand together in display order, so the
// search costs O(log n) however many there are).
class FoundEntries : public EntryCollection {
  public:
    // Members are initialised in the order of their declaration, so book_ and name_ are ready when
    // range_ is searched for. The search must read name_, since the parameter has been moved from
    // by then.
    FoundEntries(BooksPtr books, VCardBook& book, std::string name)
        : books_(std::move(books)),
          book_(book),
          name_(std::move(name)),
          range_(book_.NamedIgnoringCase(name_)),
          orderChanges_(book_.OrderChanges()) {}

    // Does not search again itself. If one of 3 found entries is deleted, this still gives 3 until
    // a call of Item has renewed the range, and 2 after that.
    int Count() override { return static_cast<int>(range_.count); }
    std::shared_ptr<Entry> Item(int position) override {
        // A card inserted or erased ahead of the range shifts its first index, so the old range
        // would lead to other cards. An unchanged counter proves the range still good and saves
        // the search.
        if (book_.OrderChanges() != orderChanges_) {
            range_ = book_.NamedIgnoringCase(name_);
            orderChanges_ = book_.OrderChanges();
        }
        // The check uses the renewed count, so a position valid at the search can throw after a
        // deletion. With a range of first 10 and count 3, position 2 gives index 1 and so the
        // book's card 11.
        const std::size_t index =
            CheckedIndex(position, range_.count, [] { return std::string("The search result"); });
        return std::make_shared<CardEntry>(books_, book_, book_.At(range_.first + index));
    }
    std::shared_ptr<EntryCollection> Find(const std::string&) override {
        throw ServiceError("A search result cannot be searched again");
    }
    std::shared_ptr<Entry> Add(const std::string&, const std::string&, const std::string&,
                               EntryKind) override {
        throw ServiceError("Entries cannot be added to a search result");
    }

  private:
    BooksPtr books_;
    VCardBook& book_;
    std::string name_;
    DisplayOrder::Range range_;
    // The book's change counter as it stood when range_ was computed; the two must be renewed
    // together.
    std::uint64_t orderChanges_;
};

// Keeps no count or order of its own, so a position holds only until the book's order changes; a
// caller that adds or deletes entries while walking has to allow for the shift.
class BookEntries : public EntryCollection {
  public:
    BookEntries(BooksPtr books, VCardBook& book) : books_(std::move(books)), book_(book) {}

    int Count() override { return static_cast<int>(book_.Count()); }
    std::shared_ptr<Entry> Item(int position) override {
        return std::make_shared<CardEntry>(
            books_, book_,
            book_.At(CheckedIndex(position, book_.Count(), [&] { return book_.Name(); })));
    }
    std::shared_ptr<EntryCollection> Find(const std::string& filter) override {
        const auto name = ParseNameFilter(filter);
        if (!name) throw ServiceError("Unsupported search filter: " + filter);
        // The search gets a string of its own, because it may have to be repeated after filter is
        // gone.
        return std::make_shared<FoundEntries>(books_, book_, std::string(*name));
    }
    std::shared_ptr<Entry> Add(const std::string& displayName, const std::string& emailAddress,
                               const std::string&, EntryKind kind) override {
        // Other kinds are refused before the book is touched. The unnamed third argument is
        // ignored.
        if (kind != EntryKind::User)
            throw ServiceError("Only user entries (kind 1) can be added, not kind " +
                               std::to_string(static_cast<int>(kind)));
        return std::make_shared<CardEntry>(
            books_, book_, book_.AddEntry(EntryKind::User, displayName, emailAddress));
    }
    std::optional<int> PositionOfUserNamed(const std::string& name) override {
        return book_.FirstUserPositionOf(name);
    }
    std::optional<int> PositionOf(Entry& entry) override {
        auto* card = dynamic_cast<CardEntry*>(&entry);
        // Books are compared by address, so an entry of another book with the same name is still
        // foreign. The -1 is a filled optional: a definite answer that the entry is not here.
        if (card == nullptr || &card->Book() != &book_) return -1;
        // Stored is used instead of Live, so asking for the position of a deleted entry does not
        // throw here.
        return book_.PositionOf(card->Stored());
    }

  private:
    BooksPtr books_;
    VCardBook& book_;
};

class CardAddressBook : public AddressBook {
  public:
    CardAddressBook(BooksPtr books, StoredBook& book) : books_(std::move(books)), book_(book) {}
    std::string Name() override { return book_.Name(); }
    std::string Location() override { return book_.Location(); }
    std::shared_ptr<EntryCollection> AddressBookEntries() override {
        // The collection gets its own share of the set and refers to the cards directly, so it
        // does not depend on this handle.
        return std::make_shared<BookEntries>(books_, book_.Cards());
    }
    std::vector<std::string> Problems() override { return book_.Problems(); }

  private:
    BooksPtr books_;
    StoredBook& book_;
};

class AddressBookList : public Collection<AddressBook> {
  public:
    explicit AddressBookList(BooksPtr books) : books_(std::move(books)) {}
    int Count() override { return static_cast<int>(books_->BookCount()); }
    std::shared_ptr<AddressBook> Item(int position) override {
        const std::size_t index = CheckedIndex(position, books_->BookCount(),
                                               [] { return std::string("The address book list"); });
        return std::make_shared<CardAddressBook>(books_, books_->Book(index));
    }

  private:
    BooksPtr books_;
};

class AccountHandle : public Account {
  public:
    explicit AccountHandle(BooksPtr books) : books_(std::move(books)) {}
    std::shared_ptr<Collection<AddressBook>> AddressBooks() override {
        return std::make_shared<AddressBookList>(books_);
    }

  private:
    BooksPtr books_;
};

}  // namespace

// The way in from outside: the other handle classes are local to this file and are reached from
// the account made here. books must not be null, as the handles dereference it without a test.
std::shared_ptr<Account> MakeAccount(std::shared_ptr<BookSet> books) {
    return std::make_shared<AccountHandle>(std::move(books));
}

}  // namespace orvantis::vcard_book
