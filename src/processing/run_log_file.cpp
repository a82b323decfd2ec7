#include "run_log_file.h"

namespace orvantis {

namespace {

// Clears what killed runs left beside the log before this run adds its own file there.
const std::filesystem::path& WithoutAbandonedFiles(const std::filesystem::path& path) {
    RemoveAbandonedTemporaryFiles(path);
    return path;
}

}  // namespace

RunLogFile::RunLogFile(const std::filesystem::path& path) : file_(WithoutAbandonedFiles(path)) {}

}  // namespace orvantis
