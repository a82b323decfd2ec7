#include "base/windows/system_path.h"

#include <windows.h>

namespace orvantis::windows {

namespace {

// A folder's path must leave room for an 8.3 name after it (CreateDirectory's limit).
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;

}  // namespace

std::wstring SystemPath(const std::filesystem::path& path) {
    const std::wstring& plain = path.native();
    if (plain.size() < kLongestPlainPath || plain.starts_with(LR"(\\?\)")) return plain;
    std::wstring full = std::filesystem::absolute(path).lexically_normal().native();
    for (auto& c : full) {
        if (c == L'/') c = L'\\';
    }
    if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

}  // namespace orvantis::windows
