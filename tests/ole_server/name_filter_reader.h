#pragma once

#include <optional>
#include <string>
#include <string_view>

// The test server's reader of the service's search filter, written from its description and
// not from the client's code: ( NAME MATCHES "text" ), with exactly one blank between the words
// and nothing else, where inside the quotes a backslash stands before each " and \ of the name.
namespace orvantis::test_server {

// The name the filter selects, or nothing for a filter that is not of that form (a stray
// backslash or quote in the name included).
[[nodiscard]] std::optional<std::string> ReadNameFilter(std::string_view filter);

// Whether a display name matches the filter's name: equal, a to z matched without regard to
// case.
[[nodiscard]] bool NamesMatch(std::string_view displayName, std::string_view name);

}  // namespace orvantis::test_server
