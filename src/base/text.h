#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Byte-text helpers shared by the instruction file reader and the rewriter. Text is UTF-8
// handled as bytes: nothing here validates it, and letter case is ASCII only.
namespace orvantis {

[[nodiscard]] constexpr char AsciiUpper(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] std::string AsciiUpperCopy(std::string_view text);
// Makes out the text with a to z upper-cased, eight bytes at a time; text must not view out.
void AssignAsciiUpper(std::string_view text, std::string& out);

// Up to eight bytes of text from offset at, as they lie in memory, zero-filled past the end.
[[nodiscard]] inline std::uint64_t LoadBytes(std::string_view text, std::size_t at) noexcept {
    std::uint64_t word = 0;
    if (at + 8 <= text.size())
        std::memcpy(&word, text.data() + at, 8);  // a fixed size: one load
    else if (at < text.size())
        std::memcpy(&word, text.data() + at, text.size() - at);
    return word;
}

// The eight bytes of word, each upper-cased as AsciiUpper does, all at once.
[[nodiscard]] constexpr std::uint64_t AsciiUpperBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    // With the top bits cleared no byte carries into the next; a byte's top bit then says
    // whether it was at least 'a', and whether it was above 'z'.
    const std::uint64_t low7 = word & (0x7F * kOnes);
    const std::uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lowerCase = atLeastA & ~aboveZ & ~word & (0x80 * kOnes);
    return word - (lowerCase >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The pieces one after the other, made with a single allocation.
[[nodiscard]] std::string Concat(std::initializer_list<std::string_view> pieces);

// The texts with separator between them ("Work, Friends").
[[nodiscard]] std::string Join(const std::vector<std::string>& texts, std::string_view separator);
// The texts as a list in a sentence: "a", "a and b", "a, b and c".
[[nodiscard]] std::string ListInWords(const std::vector<std::string>& texts);
// The size of the pieces together.
[[nodiscard]] std::size_t TotalSize(std::initializer_list<std::string_view> pieces) noexcept;
// Copies the pieces one after the other to out, which has room for TotalSize(pieces) bytes.
void CopyPieces(std::initializer_list<std::string_view> pieces, char* out) noexcept;

// Position of the first '"' or '\\' from from on, or npos: where a quoted text ends or escapes.
// (find_first_of would search the set once for every byte.)
[[nodiscard]] std::size_t FindQuoteOrBackslash(std::string_view text,
                                               std::size_t from = 0) noexcept;

// The same bytes once a to z are upper-cased on both sides, for texts of the same size.
[[nodiscard]] bool SameSizeEqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;

// Same length and the same bytes once a to z are upper-cased on both sides. The lengths are
// compared here, inline: they tell most texts apart without a call.
[[nodiscard]] inline bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && SameSizeEqualsIgnoreCase(a, b);
}

// Byte order of a and b once a to z are upper-cased on both sides: negative, 0 or positive.
[[nodiscard]] int AsciiCompareIgnoreCase(std::string_view a, std::string_view b) noexcept;

// 0-based offset of the first occurrence of needle in text, both upper-cased a to z;
// npos when there is none or the needle is empty.
[[nodiscard]] std::size_t AsciiFindIgnoreCase(std::string_view text,
                                              std::string_view needle) noexcept;

// True when every byte is below 0x80.
[[nodiscard]] bool IsAscii(std::string_view text) noexcept;

// The text without the blanks (spaces and tabs) at either end.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text) noexcept;

}  // namespace orvantis
