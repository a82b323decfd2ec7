#include "service/memory/memory_copy.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "service/vcard_book/vcard_book.h"

namespace orvantis::memory {

namespace {

// A display name and an address, by which a member refers to an entry.
using NameAndAddress = std::pair<std::string, std::string>;

struct CopiedMember {
    std::string displayName;
    std::string emailAddress;
    std::optional<NameAndAddress> referenced;
};

struct CopiedEntry {
    EntryKind kind;
    std::string displayName;
    std::string emailAddress;
    std::vector<CopiedMember> members;
};

std::vector<CopiedEntry> ReadEntries(EntryCollection& entries) {
    std::vector<CopiedEntry> copied;
    const int count = entries.Count();
    for (int position = 1; position <= count; ++position) {
        const auto entry = entries.Item(position);
        CopiedEntry& copy =
            copied.emplace_back(CopiedEntry{entry->Kind(), entry->DisplayName(), {}, {}});
        if (copy.kind != EntryKind::Group) {
            copy.emailAddress = entry->EmailAddress();
            continue;
        }
        const auto members = entry->Members();
        const int memberCount = members->Count();
        for (int m = 1; m <= memberCount; ++m) {
            const auto member = members->Item(m);
            CopiedMember& copiedMember = copy.members.emplace_back(
                CopiedMember{member->DisplayName(), member->EmailAddress(), {}});
            if (const auto referenced = member->ReferencedEntry())
                copiedMember.referenced.emplace(referenced->DisplayName(),
                                                referenced->EmailAddress());
        }
    }
    return copied;
}

// The vCard text of a book with the entries: each a new card of its kind, name and address;
// a group's member that refers to an entry refers to the copy of the first entry with that
// entry's display name and address, any other holds its address and display name.
std::string CopyOfEntries(const std::string& name, EntryCollection& entries) {
    const std::vector<CopiedEntry> copied = ReadEntries(entries);
    vcard_book::VCardBook book(name, false);
    std::vector<vcard_book::Card*> cards;
    std::map<NameAndAddress, vcard_book::Card*> firstEntries;
    for (const CopiedEntry& entry : copied) {
        cards.push_back(&book.AddEntry(entry.kind, entry.displayName, entry.emailAddress));
        firstEntries.try_emplace({entry.displayName, entry.emailAddress}, cards.back());
    }
    for (std::size_t i = 0; i < copied.size(); ++i) {
        for (const CopiedMember& member : copied[i].members) {
            const auto found =
                member.referenced ? firstEntries.find(*member.referenced) : firstEntries.end();
            if (found != firstEntries.end()) {
                book.AddMemberReference(*cards[i], book.ReferenceTo(*found->second));
            } else {
                book.AddMemberAddress(*cards[i], member.displayName, member.emailAddress);
            }
        }
    }
    return book.Serialized();
}

}  // namespace

std::shared_ptr<BookTexts> CopyIntoMemory(Collection<AddressBook>& books,
                                          const std::function<bool(int position)>& selected) {
    auto copy = std::make_shared<BookTexts>();
    const int count = books.Count();
    for (int position = 1; position <= count; ++position) {
        const auto book = books.Item(position);
        BookText& text = copy->emplace_back(BookText{book->Name(), position == 1, {}});
        if (selected(position)) text.text = CopyOfEntries(text.name, *book->AddressBookEntries());
    }
    return copy;
}

}  // namespace orvantis::memory
