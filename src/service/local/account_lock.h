#pragma once

#include <filesystem>

namespace orvantis::local {

// An exclusive advisory lock (flock) on the file .orvantis.lock in an account folder, so that
// only one session at a time can change the account. The lock file holds the process id of
// its holder. The kernel releases the lock when the holder ends, however it ends.
class AccountLock {
  public:
    // Takes the lock; throws ServiceError naming the folder, and the holder's process id when
    // another session holds it, or the reason when the lock file cannot be opened.
    explicit AccountLock(const std::filesystem::path& folder);
    ~AccountLock();
    AccountLock(const AccountLock&) = delete;
    AccountLock& operator=(const AccountLock&) = delete;

    static constexpr const char* kFileName = ".orvantis.lock";

  private:
    int fd_ = -1;
};

}  // namespace orvantis::local
