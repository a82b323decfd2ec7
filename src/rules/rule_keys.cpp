/*
 * Names the match key of a given number and tells whether a key is one of the fixed keys of a
 * rule's section, in any ASCII case.
 */
#include "rule_keys.h"

#include <algorithm>
#include <iterator>

#include "base/text.h"

namespace orvantis {

std::string_view MatchKeyName(std::uint8_t kind) {
    // A number of 5 or more gives an empty name instead of a read past the table.
    return kind < std::size(kMatchKeys) ? kMatchKeys[kind] : std::string_view();
}

bool IsMatchKey(std::string_view key) {
    return std::any_of(std::begin(kMatchKeys), std::end(kMatchKeys),
                       [&](std::string_view name) { return AsciiEqualsIgnoreCase(key, name); });
}

bool IsReservedKey(std::string_view key) {
    return IsMatchKey(key) || AsciiEqualsIgnoreCase(key, kEmailKey) ||
           AsciiEqualsIgnoreCase(key, kDisplayNameKey) || AsciiEqualsIgnoreCase(key, kKeepOldKey);
}

}  // namespace orvantis
