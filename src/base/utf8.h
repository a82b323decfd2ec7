#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, as the program's text is held: how long a sequence is, what it decodes to, how a code
// point is written, and where text can be cut without splitting a character.
namespace orvantis {

// Length (1 to 4) of the well-formed UTF-8 sequence at text[pos], or 0 when none starts there:
// a continuation byte, a lead byte without its continuations, an overlong form, a surrogate
// (U+D800 to U+DFFF) or a code point above U+10FFFF.
[[nodiscard]] std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) noexcept;

// Decodes the code point at text[pos] and advances pos past it. A byte that does not start a
// well-formed sequence decodes, alone, to 0x110000 plus the byte: above the Unicode range, so
// it equals only itself.
[[nodiscard]] char32_t NextCodePoint(std::string_view text, std::size_t& pos) noexcept;

// Appends code, at most U+10FFFF, in UTF-8.
void AppendUtf8(char32_t code, std::string& out);

// The largest length n <= maxLength such that text[0, n) does not end inside a UTF-8
// sequence: a cut there never leaves half a character. Bytes that do not form a sequence
// are cut like any other byte.
[[nodiscard]] std::size_t Utf8CutLength(std::string_view text, std::size_t maxLength) noexcept;

}  // namespace orvantis
