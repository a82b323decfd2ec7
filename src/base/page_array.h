#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/page_block.h"

namespace orvantis {

// A fixed number of values in a PageBlock, for large tables filled in one go. Each value starts
// as all-zero bytes, so T must be a type for which those bytes are a value (an empty slot).
template <typename T>
class PageArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    PageArray() = default;
    explicit PageArray(std::size_t size) : size_(size) {
        if (size != 0) block_.emplace(size * sizeof(T));
    }
    PageArray(PageArray&& other) noexcept
        : block_(std::move(other.block_)), size_(std::exchange(other.size_, 0)) {}
    PageArray& operator=(PageArray&& other) noexcept {
        block_ = std::move(other.block_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    T& operator[](std::size_t index) { return data()[index]; }
    const T& operator[](std::size_t index) const { return data()[index]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }

  private:
    T* data() const { return size_ == 0 ? nullptr : reinterpret_cast<T*>(block_->Data()); }

    std::optional<PageBlock> block_;
    std::size_t size_ = 0;
};

}  // namespace orvantis
