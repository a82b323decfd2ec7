#pragma once

#include <filesystem>
#include <string>

namespace orvantis::windows {

// The path as the system's file calls take it: a path of MAX_PATH or longer goes as an
// extended-length path (\\?\C:\..., \\?\UNC\server\...), made absolute and normal first since
// the system reads such a path as it stands; a shorter one goes unchanged.
[[nodiscard]] std::wstring SystemPath(const std::filesystem::path& path);

}  // namespace orvantis::windows
