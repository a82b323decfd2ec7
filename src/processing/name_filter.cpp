#include "name_filter.h"

namespace orvantis {

std::string NameFilter(std::string_view displayName) {
    std::string filter = "(NAME MATCHES \"";
    for (const char c : displayName) {
        if (c == '"' || c == '\\') filter.push_back('\\');
        filter.push_back(c);
    }
    filter += "\")";
    return filter;
}

}  // namespace orvantis
