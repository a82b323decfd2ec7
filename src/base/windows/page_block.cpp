#include "base/page_block.h"

#include <windows.h>

#include <new>

namespace orvantis {

// Ordinary pages only: large pages need a privilege that ordinary users lack.
PageBlock::PageBlock(std::size_t size, Pages /*pages*/) : data_(nullptr, Unmap{size}) {
    void* const start = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (start == nullptr) throw std::bad_alloc();
    data_.reset(static_cast<char*>(start));
}

void PageBlock::Unmap::operator()(char* data) const { ::VirtualFree(data, 0, MEM_RELEASE); }

}  // namespace orvantis
