#pragma once

#include <string>
#include <string_view>

namespace orvantis::vcard_book {

// What a group's member line says. "urn:uuid:X" (or any other value but mailto:) refers to
// a card by UID. "mailto:ADDRESS" is a free member: its display name is the line's CN
// parameter, else the address.
struct MemberValue {
    bool free = false;
    std::string reference;    // for a card reference
    std::string address;      // for a free member
    std::string displayName;  // CN for a free member (or the address); CN, if any, otherwise
};

[[nodiscard]] MemberValue ReadMemberValue(std::string_view rawLine);

}  // namespace orvantis::vcard_book
