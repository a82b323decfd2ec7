#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/durable_file.h"
#include "processing/run_log.h"

namespace orvantis {

// A run log file that could not be written; the run's books were stored before it.
class RunLogError : public std::runtime_error {
  public:
    explicit RunLogError(const std::string& text) : std::runtime_error(text) {}
};

// The run log file: each line's bytes followed by CR LF, nothing else. The lines are written
// out and synced beside the file when it is made, and replace the file whole by Commit; a log
// never committed, or one that failed, leaves an earlier log as it was. Throws FileError
// naming the file when it cannot be written.
class RunLogFile {
  public:
    RunLogFile(const std::filesystem::path& path, const RunLog& lines);
    void Commit() { file_.Commit(); }

  private:
    DurableFile file_;
};

}  // namespace orvantis
