#include "line_end.h"

#include <algorithm>

namespace orvantis {

std::string_view LineEndingOf(std::string_view line) {
    if (line.ends_with("\r\n")) return "\r\n";
    if (line.ends_with('\n')) return "\n";
    if (line.ends_with('\r')) return "\r";
    return {};
}

std::string_view MostCommonLineEnding(std::string_view bytes) {
    std::size_t crLf = 0;
    for (auto at = bytes.find("\r\n"); at != std::string_view::npos;
         at = bytes.find("\r\n", at + 2))
        ++crLf;
    const auto lf = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) - crLf;
    const auto cr = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r')) - crLf;
    if (crLf >= lf && crLf >= cr) return "\r\n";
    return lf >= cr ? "\n" : "\r";
}

}  // namespace orvantis
