#include "book_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <new>
#include <system_error>

#include "service/service_error.h"

namespace orvantis::local {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int Get() const { return fd_; }

  private:
    int fd_;
};

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
    throw ServiceError("Cannot read " + path.string() + ": " + why);
}

// Reads up to length bytes at offset into buffer; fewer only at the end of the file. Throws
// std::system_error on a failure.
std::size_t ReadAt(int fd, char* buffer, std::size_t offset, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::system_error(errno, std::generic_category());
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Reads the file into buffer (capacity bytes), a large file in two halves on two threads;
// returns the number of bytes read, or kChanged when the first half came up short.
constexpr std::size_t kChanged = static_cast<std::size_t>(-1);
constexpr std::size_t kParallelReadSize = std::size_t{1} << 20;

std::size_t ReadFile(int fd, char* buffer, std::size_t capacity) {
    if (capacity < kParallelReadSize) return ReadAt(fd, buffer, 0, capacity);
    const std::size_t half = capacity / 2;
    auto upper = std::async(std::launch::async, ReadAt, fd, buffer + half, half, capacity - half);
    const std::size_t lower = ReadAt(fd, buffer, 0, half);
    const std::size_t rest = upper.get();
    return lower < half ? kChanged : half + rest;
}

}  // namespace

BookBytes BookBytes::Read(const std::filesystem::path& path, std::uintmax_t maxSize) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) Fail(path, std::strerror(errno));
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) Fail(path, std::strerror(errno));
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > maxSize)
        Fail(path, "the file is larger than " + std::to_string(maxSize >> 20) + " MiB");
    BookBytes bytes;
    if (size == 0) return bytes;
    // One byte more than the file, so that a file that grew since fstat is noticed.
    const std::size_t capacity = static_cast<std::size_t>(size) + 1;
    try {
        bytes.block_.emplace(capacity, PageBlock::Pages::Ordinary);
    } catch (const std::bad_alloc&) {
        Fail(path, std::strerror(ENOMEM));
    }
    try {
        bytes.size_ = ReadFile(file.Get(), bytes.block_->Data(), capacity);
    } catch (const std::system_error& error) {
        Fail(path, error.code().message());
    }
    // A file that grew or shrank during the read (the read asks for one byte more than the
    // file had) would give a book cut short or a torn last card.
    if (bytes.size_ != size) Fail(path, "the file changed while it was read");
    return bytes;
}

}  // namespace orvantis::local
