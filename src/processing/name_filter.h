#pragma once

#include <string>
#include <string_view>

namespace orvantis {

// The member search filter: (NAME MATCHES "name"), with every " and \ in the name escaped by
// a backslash so that no name can end the quoted string early or add to the expression.
[[nodiscard]] std::string NameFilter(std::string_view displayName);

}  // namespace orvantis
