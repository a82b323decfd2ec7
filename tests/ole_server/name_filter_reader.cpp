/*
 * Turns a search filter back into the plain name it asks for, and compares that name with a
 * display name byte by byte. Only A to Z are folded, so bytes outside ASCII must be identical.
 */
#include "name_filter_reader.h"

namespace orvantis::test_server {

namespace {

constexpr std::string_view kOpening = "(NAME MATCHES \"";
constexpr std::string_view kClosing = "\")";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<std::string> ReadNameFilter(std::string_view filter) {
    if (!filter.starts_with(kOpening) || !filter.ends_with(kClosing)) return std::nullopt;
    const std::string_view quoted =
        filter.substr(kOpening.size(), filter.size() - kOpening.size() - kClosing.size());
    std::string name;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') return std::nullopt;  // a quote that would end the string early
        if (c == '\\') {
            if (i + 1 == quoted.size()) return std::nullopt;
            // Steps past the backslash, so the character after it is taken as text and not tested
            // as a closing quote: a\"b in the filter gives the name a"b.
            c = quoted[++i];
            if (c != '"' && c != '\\') return std::nullopt;
        }
        name.push_back(c);
    }
    return name;
}

bool NamesMatch(std::string_view displayName, std::string_view name) {
    if (displayName.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (Lower(displayName[i]) != Lower(name[i])) return false;
    }
    return true;
}

}  // namespace orvantis::test_server
