#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/page_block.h"

namespace orvantis::local {

// The bytes of a book file as read, in one buffer that never moves, so that views of it stay
// valid as long as the object. The buffer is fresh anonymous memory filled by reads alone:
// no pass of zero-filling first; a large file is read in two halves at once. (Huge pages were
// tried: fewer page faults, but the kernel's compaction for them stalled one read in three by tens
// of milliseconds.)
class BookBytes {
  public:
    BookBytes() = default;
    // Throws ServiceError naming the file when it cannot be read or is larger than maxSize.
    static BookBytes Read(const std::filesystem::path& path, std::uintmax_t maxSize);

    [[nodiscard]] std::string_view View() const {
        return {block_ ? block_->Data() : nullptr, size_};
    }

  private:
    // Read, with a failure of the file itself thrown as FileError.
    static BookBytes ReadWhole(const std::filesystem::path& path, std::uintmax_t maxSize);

    std::optional<PageBlock> block_;
    std::size_t size_ = 0;
};

}  // namespace orvantis::local
