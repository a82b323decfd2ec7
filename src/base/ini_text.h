#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvantis {

// INI ("profile") text as the program reads every INI file of its own: the instruction file,
// its settings and its run records. ProfileFile (profile_file.h) gives what a file says; the
// instruction file's checks read the same lines for what it almost surely means.

// The text made UTF-8: a file that starts with a UTF-16 byte-order mark is that UTF-16 text, a
// UTF-8 one is read without the mark, and one that is not UTF-8 throughout is Windows-1252.
struct DecodedIni {
    std::string text;
    // Read as Windows-1252: the line of its first byte that is not UTF-8.
    std::optional<std::size_t> windows1252From;
};
[[nodiscard]] DecodedIni DecodeIniText(std::string_view bytes);

struct IniLine {
    std::size_t number;  // from 1, as an editor counts them (CR LF is one line end)
    std::string_view text;
};
// The lines of text, which end at CR, LF, CR LF or a NUL byte.
[[nodiscard]] std::vector<IniLine> SplitIniLines(std::string_view text);

// What a line says. "[name]" opens a section: the name is the text up to the first "]" (the
// rest of the line when there is none), blanks and tabs around it dropped, and may be empty.
// "key=value" is an entry: the key is the text before the first "=", the value the text after
// it, blanks and tabs around both dropped (quotes kept). A line whose first non-blank character
// is ";" or "#", a blank line, a line without "=" and an entry without a key say nothing.
struct IniStatement {
    enum class Kind { Nothing, Section, Entry };
    Kind kind = Kind::Nothing;
    std::string_view name;  // the section's, or the entry's key
    std::string_view value;
};
[[nodiscard]] IniStatement ReadIniLine(std::string_view line);

}  // namespace orvantis
