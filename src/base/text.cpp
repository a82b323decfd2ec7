/*
 * Folds case, joins, compares and searches text as plain bytes. Everything that ignores case goes
 * through AsciiUpper or its eight-byte form AsciiUpperBytes, so bytes from 0x80 up match only
 * themselves. Concat relies on TotalSize and CopyPieces walking the same pieces: the first sizes
 * the buffer that the second fills unchecked. No state is kept between calls.
 */
#include "text.h"

#include <algorithm>
#include <cstring>

namespace orvantis {

std::string AsciiUpperCopy(std::string_view text) {
    std::string upper;
    AssignAsciiUpper(text, upper);
    return upper;
}

void AssignAsciiUpper(std::string_view text, std::string& out) {
    out.resize(text.size());
    for (std::size_t at = 0; at < text.size(); at += 8) {
        // LoadBytes zero-fills a short last word and the copy back writes only the bytes that
        // remain: 11 bytes take two rounds, of 8 and 3.
        const std::uint64_t word = AsciiUpperBytes(LoadBytes(text, at));
        std::memcpy(out.data() + at, &word, std::min<std::size_t>(8, text.size() - at));
    }
}

std::size_t TotalSize(std::initializer_list<std::string_view> pieces) noexcept {
    std::size_t size = 0;
    for (const auto piece : pieces) size += piece.size();
    return size;
}

void CopyPieces(std::initializer_list<std::string_view> pieces, char* out) noexcept {
    for (const auto piece : pieces) {
        if (piece.empty()) continue;  // an empty view may have no data at all
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    }
}

std::string Concat(std::initializer_list<std::string_view> pieces) {
    // Sized once and filled by copies: no piece checks for room.
    std::string text(TotalSize(pieces), '\0');
    CopyPieces(pieces, text.data());
    return text;
}

std::string Join(const std::vector<std::string>& texts, std::string_view separator) {
    std::string joined;
    for (const auto& text : texts) {
        if (!joined.empty()) joined += separator;
        joined += text;
    }
    return joined;
}

std::string ListInWords(const std::vector<std::string>& texts) {
    std::string list;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // With three texts, i = 1 puts ", " and i = 2, the last, puts " and "; a single text gets
        // neither.
        if (i > 0) list += i + 1 == texts.size() ? " and " : ", ";
        list += texts[i];
    }
    return list;
}

std::size_t FindQuoteOrBackslash(std::string_view text, std::size_t from) noexcept {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '\\') return i;
    }
    return std::string_view::npos;
}

bool SameSizeEqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
    // Long texts such as UIDs go eight bytes at a time; short ones such as property names,
    // mostly told apart at their first byte, and the tail go byte by byte.
    std::size_t i = 0;
    // Only a's size bounds the loops, so b must be as long, which AsciiEqualsIgnoreCase checks
    // first. For 19 bytes this loop covers 0 to 15 and the next one 16 to 18.
    for (; i + 8 <= a.size(); i += 8) {
        const std::uint64_t wordA = LoadBytes(a, i);
        const std::uint64_t wordB = LoadBytes(b, i);
        if (wordA != wordB && AsciiUpperBytes(wordA) != AsciiUpperBytes(wordB)) return false;
    }
    for (; i < a.size(); ++i) {
        if (a[i] != b[i] && AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

int AsciiCompareIgnoreCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        // Compared as unsigned, since a signed char would put bytes from 0x80 up before ASCII.
        const auto upperA = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto upperB = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (upperA != upperB) return upperA < upperB ? -1 : 1;
    }
    // With the common part equal, the shorter text comes first: "Work" before "workshop".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::size_t AsciiFindIgnoreCase(std::string_view text, std::string_view needle) noexcept {
    if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
    const std::string_view rest = needle.substr(1);
    // Candidates are where the first byte stands in either case; memchr finds them quickly.
    const char upper = AsciiUpper(needle.front());
    const char lower =
        (upper >= 'A' && upper <= 'Z') ? static_cast<char>(upper - 'A' + 'a') : upper;
    // Keeps only the offsets where the whole needle still fits: 10 bytes of text and a needle of 4
    // leave starts 0 to 6. The size check above keeps the subtraction from wrapping.
    const std::string_view haystack = text.substr(0, text.size() - rest.size());
    std::size_t nextUpper = haystack.find(upper);
    std::size_t nextLower = lower == upper ? std::string_view::npos : haystack.find(lower);
    while (nextUpper != std::string_view::npos || nextLower != std::string_view::npos) {
        // npos is the largest size_t, so min picks the real offset when one case has run out. Only
        // the candidate just tried moves on; the other still lies ahead, so neither search covers
        // the same bytes twice.
        const std::size_t at = std::min(nextUpper, nextLower);
        if (AsciiEqualsIgnoreCase(text.substr(at + 1, rest.size()), rest)) return at;
        if (at == nextUpper) {
            nextUpper = haystack.find(upper, at + 1);
        } else {
            nextLower = haystack.find(lower, at + 1);
        }
    }
    return std::string_view::npos;
}

bool IsAscii(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view TrimBlanks(std::string_view text) noexcept {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // A non-blank byte exists by now, so the search from the end cannot give npos. The result
    // views the caller's bytes and lives no longer than they do.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace orvantis
