#include "run_log_file.h"

namespace orvantis {

namespace {

// Clears what killed runs left beside the log before this run adds its own file there.
const std::filesystem::path& WithoutAbandonedFiles(const std::filesystem::path& path) {
    RemoveAbandonedTemporaryFiles(path);
    return path;
}

}  // namespace

RunLogFile::RunLogFile(const std::filesystem::path& path, const RunLog& lines)
    : file_(WithoutAbandonedFiles(path)) {
    for (std::size_t i = 0; i < lines.Size(); ++i) {
        file_.Append(lines.Line(i));
        file_.Append("\r\n");
    }
    file_.Sync();
}

}  // namespace orvantis
