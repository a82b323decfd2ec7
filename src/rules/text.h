#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Byte-text helpers shared by the instruction file reader and the rewriter. Text is UTF-8
// handled as bytes: nothing here validates it, and letter case is ASCII only.
namespace orvantis {

[[nodiscard]] constexpr char AsciiUpper(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] std::string AsciiUpperCopy(std::string_view text);

// The pieces one after the other, made with a single allocation.
[[nodiscard]] std::string Concat(std::initializer_list<std::string_view> pieces);

// Same length and the same bytes once a to z are upper-cased on both sides.
[[nodiscard]] bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;

// Byte order of a and b once a to z are upper-cased on both sides: negative, 0 or positive.
[[nodiscard]] int AsciiCompareIgnoreCase(std::string_view a, std::string_view b) noexcept;

// 0-based offset of the first occurrence of needle in text, both upper-cased a to z;
// npos when there is none or the needle is empty.
[[nodiscard]] std::size_t AsciiFindIgnoreCase(std::string_view text,
                                              std::string_view needle) noexcept;

// The largest length n <= maxLength such that text[0, n) does not end inside a UTF-8
// sequence: a cut there never leaves half a character. Bytes that do not form a sequence
// are cut like any other byte.
[[nodiscard]] std::size_t Utf8CutLength(std::string_view text, std::size_t maxLength) noexcept;

}  // namespace orvantis
