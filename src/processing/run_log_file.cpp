#include "run_log_file.h"

namespace orvantis {

RunLogFile::RunLogFile(const std::filesystem::path& path, const RunLog& lines) : file_(path) {
    for (std::size_t i = 0; i < lines.Size(); ++i) {
        file_.Append(lines.Line(i));
        file_.Append("\r\n");
    }
    file_.Sync();
}

}  // namespace orvantis
