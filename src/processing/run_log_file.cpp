#include "run_log_file.h"

#include "service/durable_file.h"

namespace orvantis {

void SaveRunLog(const std::filesystem::path& path, const RunLog& lines) {
    DurableFile file(path, 0644);
    for (std::size_t i = 0; i < lines.Size(); ++i) {
        file.Append(lines.Line(i));
        file.Append("\r\n");
    }
    file.Commit();
}

}  // namespace orvantis
