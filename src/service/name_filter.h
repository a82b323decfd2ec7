#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvantis {

// The search filter by which the run looks for a group member's entry: (NAME MATCHES "name"),
// where inside the quotes \" stands for a quote and \\ for a backslash, so that no name can
// end the quoted string early or add to the expression. MATCHES is equality of display names
// ignoring the case of a to z.

// Writes the filter for displayName to filter. The caller keeps filter from search to search,
// so its room is reused.
void WriteNameFilter(std::string_view displayName, std::string& filter);

// The name a filter written so selects, or nullopt for any other filter.
[[nodiscard]] std::optional<std::string> ParseNameFilter(std::string_view filter);

}  // namespace orvantis
