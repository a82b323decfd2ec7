/*
 * Compares variable names without regard to letter case, by a quick ASCII test first and code
 * point by code point only when a name has other letters.
 */
#include "variable_name.h"

#include <algorithm>
#include <locale>

#include "base/text.h"
#include "base/utf8.h"

namespace orvantis {

namespace {

char32_t UpperCodePoint(char32_t code) {
    static const std::locale unicode = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            // Without that locale the classic one is used.
            return std::locale::classic();
        }
    }();
    // The facet reference stays valid because the static locale that owns it lives as long.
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
    // Both names must be used up, or a name would equal its own beginning.
    return i == a.size() && j == b.size();
}

}  // namespace orvantis
