/*
 * Copies address books into a session that lives in memory. CopyIntoMemory writes the entries of
 * each selected book as vCard 4.0 text, and a MemoryBook makes a VCardBook from that text when its
 * cards are first asked for. A book's entries are read into plain structs before any text is
 * written, so that members can be matched to entries of the same book.
 */
#include "service/vcard_book/memory_copy.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "service/vcard/property_line.h"
#include "service/vcard_book/service_handles.h"

namespace orvantis::vcard_book {

namespace {

// A book held in memory only: its cards come from text made by the copy.
class MemoryBook : public StoredBook {
  public:
    MemoryBook(std::string name, std::string text, bool readOnly)
        : name_(std::move(name)), text_(std::move(text)), readOnly_(readOnly) {}
    const std::string& Name() const override { return name_; }
    std::string Location() const override { return "a copy in memory"; }
    VCardBook& Cards() override {
        if (cards_) return *cards_;
        // The text is empty for a book that was not selected or has no entries.
        if (text_.empty()) return cards_.emplace(name_, readOnly_);
        cards_.emplace(name_, readOnly_, text_, name_);
        return *cards_;
    }

  private:
    std::string name_;
    std::string text_;  // the cards' bytes, which VCardBook views
    bool readOnly_;
    // Declared after text_, so it is destroyed before the bytes it views.
    std::optional<VCardBook> cards_;
};

class MemoryBooks : public BookSet {
  public:
    std::size_t BookCount() const override { return books_.size(); }
    StoredBook& Book(std::size_t index) override { return *books_.at(index); }
    void Append(std::unique_ptr<MemoryBook> book) { books_.push_back(std::move(book)); }

  private:
    // Held by pointer, so that books handed out by reference, and the text their cards view, stay
    // in place when the vector grows.
    std::vector<std::unique_ptr<MemoryBook>> books_;
};

class MemorySession : public Session {
  public:
    explicit MemorySession(std::shared_ptr<Account> account) : account_(std::move(account)) {}
    void Login() override {}
    std::shared_ptr<Account> RootAccount() override { return account_; }
    std::vector<std::string> WriteBack() override { return {}; }

  private:
    std::shared_ptr<Account> account_;
};

// A parameter value in double quotes, with ^, " and line ends written as ^^, ^' and ^n.
std::string QuotedParam(std::string_view text) {
    // A bare quote would end the value early and a line feed would end the line. CR is dropped, so
    // CR LF becomes one ^n; 5" becomes 5^' inside the quotes.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '^') {
            quoted += "^^";
        } else if (c == '"') {
            quoted += "^'";
        } else if (c == '\n') {
            quoted += "^n";
        } else if (c != '\r') {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The kind's KIND line, nothing for a user.
std::string KindLine(int kind) {
    switch (kind) {
        case kUserEntry:
            return "";
        case kGroupEntry:
            return "KIND:group\r\n";
        case kOrganizationEntry:
            return "KIND:org\r\n";
        case kLocationEntry:
            return "KIND:location\r\n";
        default:
            // Other kinds share one value, so the copy does not keep which of them it was.
            return "KIND:x-other\r\n";
    }
}

// A mailto: URI for address, with the characters a URI cannot hold as %HH.
std::string MailtoUri(std::string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "mailto:";
    for (const char c : address) {
        // Unsigned, as a plain char may be negative from 0x80 up and would then index outside
        // kHex.
        const auto byte = static_cast<unsigned char>(c);
        // A bare '?' would start a query, which ReadMemberValue drops, and a bare '%' could read
        // as an escape. "a b?" becomes mailto:a%20b%3F.
        if (byte <= ' ' || byte >= 0x7f || c == '%' || c == '?' || c == '"' || c == '\\') {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        } else {
            uri += c;
        }
    }
    return uri;
}

// A display name and an address, by which a member refers to an entry.
using NameAndAddress = std::pair<std::string, std::string>;

struct CopiedMember {
    std::string displayName;
    std::string emailAddress;
    std::optional<NameAndAddress> referenced;
};

struct CopiedEntry {
    int kind;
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
            copied.emplace_back(CopiedEntry{entry->ObjType(), entry->DisplayName(), {}, {}});
        // A group's own address is not read: it gets no EMAIL line, and firstEntries files it
        // under its name and an empty address.
        if (copy.kind != kGroupEntry) {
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

// Made from the entry's place in its book, so a member line can name an entry whose card is not
// written yet. Each copied book counts from copy-1 again.
std::string CopyUid(std::size_t index) { return "copy-" + std::to_string(index + 1); }

// A member line: a reference to the copy of the entry the member refers to (the first with its
// display name and address, by firstEntries), else a member that holds the address and the
// display name.
std::string MemberLine(const CopiedMember& member,
                       const std::map<NameAndAddress, std::size_t>& firstEntries) {
    if (member.referenced) {
        // A referenced entry that has no match in this book falls through, and the member is
        // written with its own name and address.
        if (const auto found = firstEntries.find(*member.referenced); found != firstEntries.end())
            return "MEMBER:urn:uuid:" + CopyUid(found->second) + "\r\n";
    }
    return "MEMBER;CN=" + QuotedParam(member.displayName) + ":" + MailtoUri(member.emailAddress) +
           "\r\n";
}

std::string CopyOfEntries(EntryCollection& entries) {
    const std::vector<CopiedEntry> copied = ReadEntries(entries);
    std::map<NameAndAddress, std::size_t> firstEntries;
    // Filled for the whole book before any card is written, as a group may list an entry that
    // comes after it. try_emplace keeps the first of several entries with the same name and
    // address.
    for (std::size_t i = 0; i < copied.size(); ++i)
        firstEntries.try_emplace({copied[i].displayName, copied[i].emailAddress}, i);
    std::string text;
    for (std::size_t i = 0; i < copied.size(); ++i) {
        const CopiedEntry& entry = copied[i];
        text += "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:" + CopyUid(i) + "\r\n" +
                KindLine(entry.kind) + "FN:" + vcard::EscapeText(entry.displayName) + "\r\n";
        if (!entry.emailAddress.empty())
            text += "EMAIL:" + vcard::EscapeText(entry.emailAddress) + "\r\n";
        for (const auto& member : entry.members) text += MemberLine(member, firstEntries);
        text += "END:VCARD\r\n";
    }
    return text;
}

}  // namespace

std::shared_ptr<Session> CopyIntoMemory(Collection<AddressBook>& books,
                                        const std::function<bool(int position)>& selected) {
    auto copy = std::make_shared<MemoryBooks>();
    const int count = books.Count();
    for (int position = 1; position <= count; ++position) {
        const auto book = books.Item(position);
        std::string text;
        // A book that is not selected still gets an empty counterpart, so positions in the copy
        // match those in the source.
        if (selected(position)) text = CopyOfEntries(*book->AddressBookEntries());
        // Only the first book is made read-only, whatever the source book allows.
        copy->Append(std::make_unique<MemoryBook>(book->Name(), std::move(text), position == 1));
    }
    return std::make_shared<MemorySession>(MakeAccount(std::move(copy)));
}

}  // namespace orvantis::vcard_book
