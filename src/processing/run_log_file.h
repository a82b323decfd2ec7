#pragma once

#include <filesystem>

#include "processing/run_log.h"

namespace orvantis {

// Writes the run log: each line's bytes followed by CR LF, nothing else. The file is replaced
// whole or not at all, so a failed write leaves an earlier log as it was. Throws
// ServiceError naming the file when it cannot be written.
void SaveRunLog(const std::filesystem::path& path, const RunLog& lines);

}  // namespace orvantis
