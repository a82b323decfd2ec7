#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace orvantis {

// The bytes of a small file (settings, records, instruction files, a card), read whole; nothing
// when it is missing, cannot be read or is larger than maxSize.
[[nodiscard]] std::optional<std::string> ReadWholeFile(
    const std::filesystem::path& path,
    std::uintmax_t maxSize = std::numeric_limits<std::uintmax_t>::max());

}  // namespace orvantis
