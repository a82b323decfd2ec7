#include "run_log_file.h"

#include "service/durable_file.h"

namespace orvantis {

void SaveRunLog(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    DurableFile file(path, 0644);
    for (const auto& line : lines) {
        file.Append(line);
        file.Append("\r\n");
    }
    file.Commit();
}

}  // namespace orvantis
