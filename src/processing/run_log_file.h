#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/durable_file.h"

namespace orvantis {

// A run log file that could not be written: begun, before the run changed anything, or
// finished, after its books were stored; the text says which.
class RunLogError : public std::runtime_error {
  public:
    explicit RunLogError(const std::string& text) : std::runtime_error(text) {}
};

// The run log file: each line's bytes followed by CR LF, nothing else. The lines are written
// out beside the file as they come, so that a run keeps none of them in memory, and replace
// the file whole by Commit; a log never committed, or one that failed, leaves an earlier log
// as it was. Throws FileError naming the file when it cannot be written.
class RunLogFile {
  public:
    explicit RunLogFile(const std::filesystem::path& path);
    void Append(std::string_view line) {
        file_.Append(line);
        file_.Append("\r\n");
    }
    // Syncs the lines so far, so that Commit has little left to wait for.
    void Sync() { file_.Sync(); }
    void Commit() { file_.Commit(); }

  private:
    DurableFile file_;
};

}  // namespace orvantis
