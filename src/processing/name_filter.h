#pragma once

#include <string>
#include <string_view>

namespace orvantis {

// Writes the member search filter to filter: (NAME MATCHES "name"), with every " and \ in the
// name escaped by a backslash so that no name can end the quoted string early or add to the
// expression. The caller keeps filter from search to search, so its room is reused.
void WriteNameFilter(std::string_view displayName, std::string& filter);

}  // namespace orvantis
