#include "variable_name.h"

#include <algorithm>
#include <locale>

#include "base/text.h"

namespace orvantis {

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Decodes the code point at text[pos] and advances pos. A byte that does not start a
// well-formed sequence decodes to a value above the Unicode range, so it only equals itself.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    const bool complete =
        length > 0 && pos + length <= text.size() &&
        std::all_of(text.begin() + pos + 1, text.begin() + pos + length,
                    [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
    if (!complete) {
        ++pos;
        return 0x110000 + lead;
    }
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = lead & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    pos += length;
    return code;
}

char32_t UpperCodePoint(char32_t code) {
    static const std::locale unicode = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    static const auto& ctype = std::use_facet<std::ctype<wchar_t>>(unicode);
    if (code > 0x10FFFF) return code;
    return static_cast<char32_t>(ctype.toupper(static_cast<wchar_t>(code)));
}

}  // namespace

bool VariableNamesEqual(std::string_view a, std::string_view b) {
    if (AsciiEqualsIgnoreCase(a, b)) return true;
    if (IsAscii(a) && IsAscii(b)) return false;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (UpperCodePoint(NextCodePoint(a, i)) != UpperCodePoint(NextCodePoint(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

}  // namespace orvantis
