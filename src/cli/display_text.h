#pragma once

#include <string>
#include <string_view>

namespace orvantis::cli {

// The text with every byte that is not part of a valid UTF-8 sequence written as \xHH,
// so that it can go into JSON without being dropped or replaced.
[[nodiscard]] std::string EscapeInvalidUtf8(std::string_view text);

// The text in double quotes for people to read: blanks stay visible at its ends, and
// quotes, backslashes, control bytes and invalid UTF-8 are escaped (\" \\ \t \xHH).
[[nodiscard]] std::string Quoted(std::string_view text);

}  // namespace orvantis::cli
