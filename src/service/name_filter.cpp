/*
 * Turns a display name into a quoted filter expression and back. Writing puts a backslash before
 * each quote and backslash; parsing accepts exactly that form, so a written filter gives back the
 * name it was made from.
 */
#include "name_filter.h"

#include <utility>

#include "base/text.h"

namespace orvantis {

namespace {

constexpr std::string_view kHead = "(NAME MATCHES \"";
constexpr std::string_view kTail = "\")";

}  // namespace

void WriteNameFilter(std::string_view displayName, std::string& filter) {
    filter.assign(kHead);
    // Copies the stretches between special characters whole: for a"b it appends a, then \", and
    // goes on from index 2 to append b.
    for (std::size_t from = 0;;) {
        const std::size_t special = FindQuoteOrBackslash(displayName, from);
        if (special == std::string_view::npos) {
            filter.append(displayName.substr(from));
            break;
        }
        filter.append(displayName.substr(from, special - from)).push_back('\\');
        filter.push_back(displayName[special]);
        from = special + 1;
    }
    filter.append(kTail);
}

std::optional<std::string> ParseNameFilter(std::string_view filter) {
    if (!filter.starts_with(kHead)) return std::nullopt;
    // Without escapes, the name is all that stands between the quotes.
    if (const auto end = FindQuoteOrBackslash(filter, kHead.size());
        end != std::string_view::npos && filter[end] == '"') {
        // The first special character is the closing quote here, so only the parenthesis may
        // follow it.
        if (filter.substr(end + 1) != ")") return std::nullopt;
        return std::string(filter.substr(kHead.size(), end - kHead.size()));
    }
    std::string text;
    text.reserve(filter.size() - kHead.size());
    for (std::size_t i = kHead.size(); i < filter.size(); ++i) {
        const char c = filter[i];
        if (c == '"')
            return filter.substr(i + 1) == ")" ? std::optional(std::move(text)) : std::nullopt;
        if (c == '\\') {
            // A backslash as the last character escapes nothing, and reading on would pass the
            // end.
            if (++i == filter.size()) return std::nullopt;
            if (filter[i] != '"' && filter[i] != '\\') return std::nullopt;
        }
        text.push_back(filter[i]);
    }
    // The text ended without a closing quote.
    return std::nullopt;
}

}  // namespace orvantis
