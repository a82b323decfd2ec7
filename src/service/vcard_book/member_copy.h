#pragma once

#include <string>
#include <string_view>

namespace orvantis::vcard_book {

// A contact list of the kind some desktop clients keep (X-EVOLUTION-LIST:TRUE) holds its
// members as EMAIL lines, each with a copy of the member's name and address as a mail header
// writes them ("Ann Lee <ann@x.example>", or the bare address) and, for a member with a card,
// that card's UID in the parameter X-EVOLUTION-DEST-CONTACT-UID.
inline constexpr std::string_view kCopiedUidParam = "X-EVOLUTION-DEST-CONTACT-UID";

struct NameAndAddress {
    std::string name;  // as written, quotes and all; empty when the copy holds no name
    std::string address;
};

// The name and address of a copy: "Name <address>", or a bare address.
[[nodiscard]] NameAndAddress ReadCopy(std::string_view text);

// A name as a mail header writes it, shown: without its quotes and their escapes.
[[nodiscard]] std::string UnquotedName(std::string_view name);

// The copy's text for name and address: "name <address>", the name quoted where it holds a
// character that a mail header quotes; the bare address for an empty name or one that is the
// address.
[[nodiscard]] std::string CopyText(std::string_view name, std::string_view address);

// The parameters params (without the leading ';') with the member's UID set to uid: its value
// replaced where the parameter is there, else added last.
[[nodiscard]] std::string ParamsWithCopiedUid(std::string_view params, std::string_view uid);

}  // namespace orvantis::vcard_book
