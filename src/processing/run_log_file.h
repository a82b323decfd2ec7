#pragma once

#include <filesystem>

#include "processing/run_log.h"
#include "service/durable_file.h"

namespace orvantis {

// The run log file: each line's bytes followed by CR LF, nothing else. The lines are written
// out and synced beside the file when it is made, and replace the file whole by Commit; a log
// never committed, or one that failed, leaves an earlier log as it was. Throws ServiceError
// naming the file when it cannot be written.
class RunLogFile {
  public:
    RunLogFile(const std::filesystem::path& path, const RunLog& lines);
    void Commit() { file_.Commit(); }

  private:
    DurableFile file_;
};

}  // namespace orvantis
