#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvantis::local {

// The one filter the local account answers: (NAME MATCHES "text"), where inside the quotes
// \" stands for a quote and \\ for a backslash. MATCHES is equality of display names
// ignoring the case of a to z. Returns the text, or nullopt for any other filter.
[[nodiscard]] std::optional<std::string> ParseNameFilter(std::string_view filter);

}  // namespace orvantis::local
