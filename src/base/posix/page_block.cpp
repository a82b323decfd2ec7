#include "base/page_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace orvantis {

namespace {

std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

char* Map(std::size_t size, int flags = 0) {
    void* const start =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(start);
}

// Maps size bytes at a 2 MiB boundary: a huge page can only back an aligned range, so one more
// huge page is mapped and the unaligned ends are given back.
char* MapAligned(std::size_t size) {
    const std::size_t mapped = size + PageBlock::kHugePage;
    char* const bytes = Map(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    const std::size_t head =
        (PageBlock::kHugePage - address % PageBlock::kHugePage) % PageBlock::kHugePage;
    if (head != 0) munmap(bytes, head);
    if (const std::size_t tail = mapped - head - size; tail != 0) munmap(bytes + head + size, tail);
    return bytes + head;
}

}  // namespace

PageBlock::PageBlock(std::size_t size, Pages pages) : data_(nullptr, Unmap{0}) {
    if (pages == Pages::Ordinary || size < kHugePage) {
        // Too small to fill a huge page: ordinary pages, so that a small book stays small.
        // They are mapped in at once, as the block is filled right away: one call instead of
        // a page fault for each 4 KiB.
        const std::size_t mapped = RoundUp(size, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
        data_ = {Map(mapped, MAP_POPULATE), Unmap{mapped}};
        return;
    }
    const std::size_t mapped = RoundUp(size, kHugePage);
    data_ = {MapAligned(mapped), Unmap{mapped}};
#ifdef MADV_HUGEPAGE
    madvise(data_.get(), mapped, MADV_HUGEPAGE);  // a hint: without it the block still works
#endif
}

void PageBlock::Unmap::operator()(char* data) const { munmap(data, size); }

}  // namespace orvantis
