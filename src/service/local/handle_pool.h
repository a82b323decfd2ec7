#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace orvantis::local {

// Handles (entries, members, collections, search results) are made and dropped a few times
// for every group member a run revises. Their blocks are kept on a list per thread and size
// when they are freed, so that the next handle costs a pop and a push instead of a malloc
// and a free. Under AddressSanitizer they come from new and go to delete, so that it still
// sees a handle used after it was freed.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANTIS_POOL_HANDLES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANTIS_POOL_HANDLES 0
#endif
#endif
#ifndef ORVANTIS_POOL_HANDLES
#define ORVANTIS_POOL_HANDLES 1
#endif

// The freed blocks of one size on this thread, at most kKept of them. A block freed after
// the thread's list is gone (by a handle that outlives it at exit) goes back to delete.
template <std::size_t Size>
class FreeBlocks {
  public:
    static void* Take() {
        if (listGone_) return ::operator new(Size);
        FreeBlocks& blocks = OfThisThread();
        if (blocks.top_ == nullptr) return ::operator new(Size);
        --blocks.count_;
        return std::exchange(blocks.top_, blocks.top_->next);
    }
    static void Give(void* block) {
        if (listGone_) return ::operator delete(block);
        FreeBlocks& blocks = OfThisThread();
        if (blocks.count_ == kKept) return ::operator delete(block);
        ++blocks.count_;
        blocks.top_ = new (block) Node{blocks.top_};
    }

    FreeBlocks() = default;
    FreeBlocks(const FreeBlocks&) = delete;
    FreeBlocks& operator=(const FreeBlocks&) = delete;
    ~FreeBlocks() {
        while (top_ != nullptr) ::operator delete(std::exchange(top_, top_->next));
        listGone_ = true;
    }

  private:
    struct Node {
        Node* next;
    };
    static_assert(Size >= sizeof(Node));
    static constexpr std::size_t kKept = 64;

    static FreeBlocks& OfThisThread() {
        thread_local FreeBlocks blocks;
        return blocks;
    }

    // Trivially destructible, so it can still be read once the list is destroyed.
    static inline thread_local bool listGone_ = false;
    Node* top_ = nullptr;
    std::size_t count_ = 0;
};

template <typename T>
class HandleAllocator {
  public:
    using value_type = T;

    HandleAllocator() = default;
    template <typename U>
    HandleAllocator(const HandleAllocator<U>&) noexcept {}  // NOLINT: converts, as allocators do

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (!ORVANTIS_POOL_HANDLES || count != 1) return std::allocator<T>().allocate(count);
        return static_cast<T*>(FreeBlocks<sizeof(T)>::Take());
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (!ORVANTIS_POOL_HANDLES || count != 1)
            return std::allocator<T>().deallocate(block, count);
        FreeBlocks<sizeof(T)>::Give(block);
    }

    friend bool operator==(const HandleAllocator&, const HandleAllocator&) { return true; }
};

// make_shared for handles: the object and its count in one pooled block.
template <typename T, typename... Args>
std::shared_ptr<T> MakeHandle(Args&&... args) {
    return std::allocate_shared<T>(HandleAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace orvantis::local
