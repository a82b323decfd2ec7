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

// The bytes of a file read whole, or nothing when there is no file at path. Throws FileError
// naming the file when it is there but cannot be read whole, or is larger than maxSize.
[[nodiscard]] std::optional<std::string> ReadWholeFileIfPresent(const std::filesystem::path& path,
                                                                std::uintmax_t maxSize);

}  // namespace orvantis
