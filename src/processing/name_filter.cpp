#include "name_filter.h"

#include "rules/text.h"

namespace orvantis {

std::string NameFilter(std::string_view displayName) {
    constexpr std::string_view kHead = "(NAME MATCHES \"";
    constexpr std::string_view kTail = "\")";
    if (FindQuoteOrBackslash(displayName) == std::string_view::npos)
        return Concat({kHead, displayName, kTail});
    std::string filter(kHead);
    for (const char c : displayName) {
        if (c == '"' || c == '\\') filter.push_back('\\');
        filter.push_back(c);
    }
    filter += kTail;
    return filter;
}

}  // namespace orvantis
