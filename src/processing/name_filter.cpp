/*
 * Builds the filter in one pass, copying each stretch of plain text whole and escaping the quote
 * or backslash that ends it.
 */
#include "name_filter.h"

#include "base/text.h"

namespace orvantis {

void WriteNameFilter(std::string_view displayName, std::string& filter) {
    constexpr std::string_view kHead = "(NAME MATCHES \"";
    constexpr std::string_view kTail = "\")";
    filter.assign(kHead);
    for (std::size_t from = 0;;) {
        const std::size_t special = FindQuoteOrBackslash(displayName, from);
        if (special == std::string_view::npos) {
            filter.append(displayName.substr(from));
            break;
        }
        filter.append(displayName.substr(from, special - from)).push_back('\\');
        // The name a"b becomes a\"b; the search resumes after the special character, so none is
        // escaped twice.
        filter.push_back(displayName[special]);
        from = special + 1;
    }
    filter.append(kTail);
}

}  // namespace orvantis
