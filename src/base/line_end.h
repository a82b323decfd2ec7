#pragma once

#include <cstddef>
#include <string_view>

namespace orvantis {

// Line ends as every text of the program has them: CR LF, LF, or a lone CR (old Mac files).

// The length of the line end that starts at text[at]: 2 for CR LF, 1 for LF or a lone CR, 0
// when no line ends there.
[[nodiscard]] inline std::size_t LineEndLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    if (text[at] == '\n') return 1;
    if (text[at] != '\r') return 0;
    return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The ending a line has: "\r\n", "\n", "\r", or "" (a last line without one).
[[nodiscard]] std::string_view LineEndingOf(std::string_view line);

// The most common line ending of bytes: CR LF, LF or a lone CR; CR LF on a tie with it, and for
// a text of one line.
[[nodiscard]] std::string_view MostCommonLineEnding(std::string_view bytes);

}  // namespace orvantis
