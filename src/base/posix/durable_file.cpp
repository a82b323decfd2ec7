#include "base/durable_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <utility>

#include "base/durable_file_platform.h"
#include "base/file_error.h"

namespace orvantis {

namespace {

constexpr std::size_t kWriteOutStep = 8 << 20;

std::string ErrnoText() { return std::strerror(errno); }

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError(ErrnoText());
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process's umask, read without setting it: umask() reads it only by replacing it, which
// would widen what files made meanwhile on other threads get.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;  // the usual one, where the system does not tell it
}

// The permission bits of the file at path, or those a new file gets under the umask.
mode_t ModeFor(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

}  // namespace

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

FileStamp StampOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        throw FileError("Cannot read " + path.string() + ": " + ErrnoText());
    }
    return {
        static_cast<std::uintmax_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(status.st_ino)};
}

DurableFile::DurableFile(std::filesystem::path target) : target_(std::move(target)) {
    const mode_t mode = ModeFor(target_);
    std::string pattern = (target_.parent_path() /
                           (TemporaryPrefixOf(target_) + std::to_string(::getpid()) + "-XXXXXX"))
                              .string();
    handle_ = ::mkstemp(pattern.data());
    if (handle_ < 0) Fail("cannot create a temporary file: " + ErrnoText());
    temporary_ = pattern;
    ::fchmod(Fd(handle_), mode);
}

DurableFile::~DurableFile() {
    if (handle_ >= 0) ::close(Fd(handle_));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void DurableFile::WriteToTemporary(std::string_view bytes) { WriteAll(Fd(handle_), bytes); }

void DurableFile::StartWriteOut() {
    // The disk starts on what is written while the rest is still being made, so that the
    // final sync has less to wait for. Only a hint: the sync in Commit is what counts.
    if (written_ - writeOutStart_ < kWriteOutStep) return;
    ::sync_file_range(Fd(handle_), static_cast<off_t>(writeOutStart_),
                      static_cast<off_t>(written_ - writeOutStart_), SYNC_FILE_RANGE_WRITE);
    writeOutStart_ = written_;
}

void DurableFile::Sync() {
    Flush();
    if (::fsync(Fd(handle_)) != 0) Fail(ErrnoText());
}

void DurableFile::Finish() {
    Sync();
    const int closed = ::close(Fd(handle_));
    handle_ = -1;
    if (closed != 0) Fail(ErrnoText());
}

void DurableFile::Commit() {
    Finish();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(ErrnoText());
    temporary_.clear();
    SyncFolder(target_.parent_path());
}

std::optional<std::filesystem::path> DurableFile::CommitExchanging() {
    Finish();
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) ==
        0) {
        SyncFolder(target_.parent_path());
        return std::exchange(temporary_, {});  // now the name of what stood at the target
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) Fail(ErrnoText());
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(ErrnoText());
    temporary_.clear();
    SyncFolder(target_.parent_path());
    return std::nullopt;
}

bool DurableFile::CommitAsNew(const std::filesystem::path& path) {
    if (handle_ >= 0) Finish();
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return false;
        Fail(ErrnoText());
    }
    temporary_.clear();
    SyncFolder(path.parent_path());
    return true;
}

namespace {

// Whether the name a file was to be made under was taken.
bool NameTaken() { return errno == EEXIST; }

}  // namespace

std::filesystem::path MoveToNewTimestampedName(const std::filesystem::path& file,
                                               const std::string& stem) {
    const auto moved = CreateTimestamped(
        file.parent_path(), stem, "",
        [&](const std::filesystem::path& path) {
            if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
                return false;
            SyncFolder(file.parent_path());
            return true;
        },
        NameTaken);
    if (!moved) throw FileError("Cannot rename " + file.string() + ": " + ErrnoText());
    return *moved;
}

bool ProcessMayStillRun(unsigned long id) {
    const auto pid = static_cast<pid_t>(id);
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace orvantis
