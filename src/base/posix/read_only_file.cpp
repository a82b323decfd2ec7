/*
 * Holds one descriptor for the object's lifetime and reads with pread, which leaves the
 * descriptor's shared offset alone, so threads need no lock. Failed opens, size queries and reads
 * end in Fail.
 */
#include "base/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_error.h"

namespace orvantis {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : path_(path), handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    // Throwing here means that the destructor never runs, so close never gets a negative
    // descriptor.
    if (handle_ < 0) Fail(std::strerror(errno));
}

ReadOnlyFile::~ReadOnlyFile() { ::close(static_cast<int>(handle_)); }

std::uintmax_t ReadOnlyFile::Size() const {
    struct stat status {};
    if (::fstat(static_cast<int>(handle_), &status) != 0) Fail(std::strerror(errno));
    return static_cast<std::uintmax_t>(status.st_size);
}

std::size_t ReadOnlyFile::ReadAt(char* buffer, std::size_t offset, std::size_t length) const {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(static_cast<int>(handle_), buffer + done, length - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail(std::strerror(errno));
        // A short read is no end of file; only 0 is, so the loop asks again for the rest.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void ReadOnlyFile::Fail(const std::string& why) const {
    throw FileError("Cannot read " + path_.string() + ": " + why);
}

}  // namespace orvantis
