#pragma once

#include <string>
#include <string_view>

namespace orvantis::vcard_book {

// What a group's member line says. "urn:uuid:X" (or any other value but mailto:) refers to
// a card by UID. "mailto:ADDRESS" is a free member: its display name is the line's CN
// parameter, else the address. A line of a list of copied addresses (member_copy.h) refers
// to the card its UID parameter names, else is a free member, and holds a copy of the
// member's name and address either way.
struct MemberValue {
    bool free = false;
    bool copied = false;      // the line holds a copy of the member's address
    std::string reference;    // for a card reference
    std::string address;      // for a free member, and the copy
    std::string displayName;  // CN for a free member (or the address); CN, if any, otherwise;
                              // the copy's name part (or its address) in a list of copies
};

[[nodiscard]] MemberValue ReadMemberValue(std::string_view rawLine, bool listOfCopies);

}  // namespace orvantis::vcard_book
