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

// The text as it may go to a stream: unchanged for a pipe or a file, and for a terminal with
// control characters (C0 but tab, DEL, C1) and invalid UTF-8 written as \xHH, so that names
// and addresses read from a book cannot send the terminal commands of their own.
[[nodiscard]] std::string ForStream(std::string_view text, bool terminal);
// Appends ForStream(text, terminal) to out.
void AppendForStream(std::string& out, std::string_view text, bool terminal);

}  // namespace orvantis::cli
