#pragma once

#include <optional>
#include <string>

// The time that names backups and side files: the local time as YYYYMMDD-HHMMSS. A test fixes
// it (FixedFileClock), so that it knows every such name exactly.
namespace orvantis {

[[nodiscard]] std::string FileTimeStamp();

// While it lives, FileTimeStamp gives stamp.
class FixedFileClock {
  public:
    explicit FixedFileClock(std::string stamp);
    ~FixedFileClock();
    FixedFileClock(const FixedFileClock&) = delete;
    FixedFileClock& operator=(const FixedFileClock&) = delete;

  private:
    std::optional<std::string> before_;
};

}  // namespace orvantis
