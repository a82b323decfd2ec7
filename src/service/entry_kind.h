#pragma once

#include <cstdint>

namespace orvantis {

// The kinds of entry. Their values are those of the mail client's object API, which the ole
// service speaks; a kind it does not know is Other.
enum class EntryKind : std::int8_t {
    User = 1,
    Group = 4,
    Organization = 5,
    Location = 6,
    Other = 7,
};

}  // namespace orvantis
