#pragma once

#include <filesystem>
#include <string>

namespace orvantis {

// Removes from folder all but the newest keep files named as WriteNewTimestampedFile names
// them for stem and extension (stem-YYYYMMDD-HHMMSS[-n]extension), newest by the time in the
// name and then by n. Other files, including those of a stem that merely starts the same, are
// left alone. A file that cannot be removed stays: the removal is tidying, never a failure.
void KeepNewestTimestampedFiles(const std::filesystem::path& folder, const std::string& stem,
                                const std::string& extension, int keep);

}  // namespace orvantis
