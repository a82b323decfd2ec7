#include "service/local/account_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "service/service_error.h"

namespace orvantis::local {

namespace {

// The process id the lock file names, as written by its holder ("" when unreadable).
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t read = ::pread(fd, text, sizeof text - 1, 0);
    if (read <= 0) return {};
    std::string holder(text, static_cast<std::size_t>(read));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    return holder;
}

}  // namespace

AccountLock::AccountLock(const std::filesystem::path& folder) {
    const auto path = folder / kFileName;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS)) {
        // A folder this process cannot write to: its books cannot be written either, so the
        // lock is taken only where another program made the file.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0 && errno == ENOENT) return;
    }
    if (fd_ < 0) {
        throw ServiceError("Cannot open the account folder " + folder.string() + ": " +
                           std::strerror(errno));
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const std::string holder = HolderOf(fd_);
        ::close(fd_);
        fd_ = -1;
        if (error != EWOULDBLOCK) {
            throw ServiceError("Cannot lock the account folder " + folder.string() + ": " +
                               std::strerror(error));
        }
        throw ServiceError("The account folder " + folder.string() +
                           " is in use by another ORVANTIS program" +
                           (holder.empty() ? std::string() : " (process " + holder + ")") +
                           "; only one at a time may change it");
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool written =
        ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) == std::ssize(pid);
    (void)written;  // only for another program's message: the lock holds either way
}

AccountLock::~AccountLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace orvantis::local
