#pragma once

#include <cstddef>
#include <memory>

namespace orvantis {

// Fresh, zero-filled memory straight from the system. A block of 2 MiB or more is asked for in
// 2 MiB pages where the system offers them, unless ordinary pages are asked for: filling it
// then costs one page fault per 2 MiB instead of one per 4 KiB, and on a virtual machine those
// faults are most of the time spent writing into new memory.
class PageBlock {
  public:
    static constexpr std::size_t kHugePage = std::size_t{1} << 21;
    enum class Pages { HugeWhenLarge, Ordinary };

    // At least size bytes (size must not be 0); throws std::bad_alloc when the system refuses.
    explicit PageBlock(std::size_t size, Pages pages = Pages::HugeWhenLarge);

    [[nodiscard]] char* Data() const { return data_.get(); }

  private:
    struct Unmap {
        std::size_t size;
        void operator()(char* data) const;
    };

    std::unique_ptr<char, Unmap> data_;  // the deleter holds the mapped size
};

}  // namespace orvantis
