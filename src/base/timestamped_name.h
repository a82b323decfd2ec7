#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The pieces of the durable file's functions that every platform shares.
namespace orvantis {

// Creates the folder when missing (throws FileError when it cannot), then calls create with
// folder/stem-YYYYMMDD-HHMMSS[-n]extension for n = 0, 1, ... while nameTaken says that the
// name was taken; gives the name it created, or nothing when create failed otherwise.
[[nodiscard]] std::optional<std::filesystem::path> CreateTimestamped(
    const std::filesystem::path& folder, const std::string& stem, const std::string& extension,
    const std::function<bool(const std::filesystem::path&)>& create,
    const std::function<bool()>& nameTaken);

// The local time as YYYYMMDD-HHMMSS.
[[nodiscard]] std::string LocalTimeStamp();

}  // namespace orvantis
