#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvantis {

// Paths to and from the program's text, UTF-8, on every system: a path made from a std::string
// directly, or read with path::string(), goes through the system's narrow code page on
// Windows, which loses every character outside it.
// Text that is not UTF-8 is taken in the narrow code page, rather than failing.
[[nodiscard]] inline std::filesystem::path Utf8Path(std::string_view text) {
    try {
        return std::filesystem::path(std::u8string(text.begin(), text.end()));
    } catch (const std::filesystem::filesystem_error&) {
        return std::filesystem::path(std::string(text));
    }
}

[[nodiscard]] inline std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace orvantis
