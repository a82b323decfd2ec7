#include "book_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

void BookBytes::Release::operator()(char* data) const { ::munmap(data, capacity); }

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
    void* memory =
        ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) Fail(path, std::strerror(errno));
    bytes.data_ = std::unique_ptr<char, Release>(static_cast<char*>(memory), Release{capacity});
    while (bytes.size_ < capacity) {
        const ssize_t got =
            ::read(file.Get(), bytes.data_.get() + bytes.size_, capacity - bytes.size_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail(path, std::strerror(errno));
        if (got == 0) break;
        bytes.size_ += static_cast<std::size_t>(got);
    }
    if (bytes.size_ > size) Fail(path, "the file changed while it was read");
    return bytes;
}

}  // namespace orvantis::local
