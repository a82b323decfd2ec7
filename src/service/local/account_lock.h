#pragma once

#include <filesystem>

#include "base/file_lock.h"

namespace orvantis::local {

// The exclusive lock (FileLock) on the file .orvantis.lock in an account folder, so that only
// one session at a time can change the account.
class AccountLock {
  public:
    // Takes the lock; throws ServiceError naming the folder, and the holder's process id when
    // another session holds it, or the reason when the lock file cannot be opened.
    explicit AccountLock(const std::filesystem::path& folder);

    static constexpr const char* kFileName = ".orvantis.lock";

  private:
    static FileLock Take(const std::filesystem::path& folder);

    FileLock lock_;
};

}  // namespace orvantis::local
