#include "book_bytes.h"

#include <cerrno>
#include <cstring>
#include <future>
#include <new>

#include "base/file_error.h"
#include "base/path_text.h"
#include "base/read_only_file.h"
#include "service/service_error.h"

namespace orvantis::local {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
    throw ServiceError("Cannot read " + PathText(path) + ": " + why);
}

// Reads the file into buffer (capacity bytes), a large file in two halves on two threads;
// returns the number of bytes read, or kChanged when the first half came up short.
constexpr std::size_t kChanged = static_cast<std::size_t>(-1);
constexpr std::size_t kParallelReadSize = std::size_t{1} << 20;

std::size_t ReadFile(const ReadOnlyFile& file, char* buffer, std::size_t capacity) {
    if (capacity < kParallelReadSize) return file.ReadAt(buffer, 0, capacity);
    const std::size_t half = capacity / 2;
    auto upper = std::async(std::launch::async,
                            [&] { return file.ReadAt(buffer + half, half, capacity - half); });
    const std::size_t lower = file.ReadAt(buffer, 0, half);
    const std::size_t rest = upper.get();
    return lower < half ? kChanged : half + rest;
}

}  // namespace

BookBytes BookBytes::Read(const std::filesystem::path& path, std::uintmax_t maxSize) {
    try {
        return ReadWhole(path, maxSize);
    } catch (const FileError& error) {
        throw ServiceError(error.what());
    }
}

BookBytes BookBytes::ReadWhole(const std::filesystem::path& path, std::uintmax_t maxSize) {
    const ReadOnlyFile file(path);
    const std::uintmax_t size = file.Size();
    if (size > maxSize)
        Fail(path, "the file is larger than " + std::to_string(maxSize >> 20) + " MiB");
    BookBytes bytes;
    if (size == 0) return bytes;
    // One byte more than the file, so that a file that grew since its size was read is noticed.
    const std::size_t capacity = static_cast<std::size_t>(size) + 1;
    try {
        bytes.block_.emplace(capacity, PageBlock::Pages::Ordinary);
    } catch (const std::bad_alloc&) {
        Fail(path, std::strerror(ENOMEM));
    }
    bytes.size_ = ReadFile(file, bytes.block_->Data(), capacity);
    // A file that grew or shrank during the read (the read asks for one byte more than the
    // file had) would give a book cut short or a torn last card.
    if (bytes.size_ != size) Fail(path, "the file changed while it was read");
    return bytes;
}

}  // namespace orvantis::local
