#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// What the durable file's platform halves (posix/, windows/) share, and what each gives the
// other.
namespace orvantis {

// The start of the name of every temporary file made for target: .NAME.tmp- (then the maker's
// process id, a dash and a part that makes it unique).
[[nodiscard]] std::string TemporaryPrefixOf(const std::filesystem::path& target);

// Creates the folder when missing (throws FileError when it cannot), then calls create with
// folder/stem-YYYYMMDD-HHMMSS[-n]extension for n = 0, 1, ... while nameTaken says that the
// name was taken; gives the name it created, or nothing when create failed otherwise.
[[nodiscard]] std::optional<std::filesystem::path> CreateTimestamped(
    const std::filesystem::path& folder, const std::string& stem, const std::string& extension,
    const std::function<bool(const std::filesystem::path&)>& create,
    const std::function<bool()>& nameTaken);

// The local time as YYYYMMDD-HHMMSS (platform); files are named by FileTimeStamp.
[[nodiscard]] std::string LocalTimeStamp();

// Whether the process with this id is this one or may still be running (platform).
[[nodiscard]] bool ProcessMayStillRun(unsigned long id);

}  // namespace orvantis
