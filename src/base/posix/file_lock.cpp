/*
 * Holds a flock on a descriptor kept open for the object's life; closing it releases the lock, and
 * the file itself stays. The process id is written only once the lock is held.
 */
#include "base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvantis {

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

FileLock::FileLock(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // Locking needs no write access, so an existing file that is read-only here can still be
        // locked.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) return;
    }
    if (fd < 0) throw FileLockError(FileLockError::Kind::Open, std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because HolderOf and close may change errno.
        const int error = errno;
        const std::string holder = HolderOf(fd);
        ::close(fd);
        if (error != EWOULDBLOCK)
            throw FileLockError(FileLockError::Kind::Lock, std::strerror(error));
        throw FileLockError(FileLockError::Kind::Held, holder);
    }
    handle_ = fd;
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, so that a shorter id leaves nothing of a longer one: "99\n" over "12345\n"
    // would leave "45\n" behind.
    const bool written =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == std::ssize(pid);
    (void)written;  // only for another program's message: the lock holds either way
}

FileLock::~FileLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace orvantis
