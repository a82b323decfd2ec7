#pragma once

#include <string>
#include <vector>

#include "service/address_book_service.h"
#include "service/session_factory.h"

namespace orvantis {

// What a book says, as the run sees it: every entry's kind, name and addresses, and every
// group's members, in order.
inline std::vector<std::string> Described(AddressBook& book) {
    std::vector<std::string> lines;
    const auto entries = book.AddressBookEntries();
    for (int p = 1; p <= entries->Count(); ++p) {
        const auto entry = entries->Item(p);
        std::string line = std::to_string(static_cast<int>(entry->Kind())) + " " +
                           entry->DisplayName() + " <" + entry->EmailAddress() + ">";
        for (const auto& other : entry->OtherEmailAddresses()) line += " <" + other + ">";
        lines.push_back(line);
        if (entry->Kind() != EntryKind::Group) continue;
        const auto members = entry->Members();
        for (int j = 1; j <= members->Count(); ++j) {
            lines.push_back("  member " + members->Item(j)->DisplayName() + " <" +
                            members->Item(j)->EmailAddress() + ">");
        }
    }
    return lines;
}

// Every book of the service at address but the system book: its name, then Described.
inline std::vector<std::vector<std::string>> DescribedBooks(const std::string& address) {
    auto session = CreateSession(address);
    session->Login();
    const auto books = session->RootAccount()->AddressBooks();
    std::vector<std::vector<std::string>> described;
    for (int b = 2; b <= books->Count(); ++b) {
        described.push_back({books->Item(b)->Name()});
        for (auto& line : Described(*books->Item(b))) described.back().push_back(line);
    }
    return described;
}

}  // namespace orvantis
