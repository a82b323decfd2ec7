#pragma once

#include <filesystem>

namespace orvantis {

// Whether the file's own permissions let it be written: a file made read-only (chmod a-w, or
// the read-only attribute) is left unwritten also by an administrator, whom the system would
// let write it. True when the file cannot be looked at: writing it then reports why.
[[nodiscard]] bool OwnerMayWrite(const std::filesystem::path& path);

}  // namespace orvantis
