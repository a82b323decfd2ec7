#include "text_arena.h"

#include <algorithm>
#include <iterator>

#include "base/text.h"

namespace orvantis {

std::string_view TextArena::Keep(std::string_view text) { return Keep({text}); }

std::string_view TextArena::Keep(std::initializer_list<std::string_view> pieces) {
    const std::size_t size = TotalSize(pieces);
    if (size == 0) return {};
    char* const start = Allocate(size);
    CopyPieces(pieces, start);
    return {start, size};
}

char* TextArena::Allocate(std::size_t size) {
    if (size > kBlockSize / 4) {
        // A very long text gets a block of its own, so the shared block is not wasted.
        return longTexts_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
    }
    if (used_ + size > kBlockSize) {
        blocks_.emplace_back(kBlockSize);
        used_ = 0;
    }
    char* at = blocks_.back().Data() + used_;
    used_ += size;
    return at;
}

void TextArena::Absorb(TextArena&& other) {
    // Before the block being filled, which stays last.
    blocks_.insert(blocks_.begin(), std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    std::move(other.longTexts_.begin(), other.longTexts_.end(), std::back_inserter(longTexts_));
    other.blocks_.clear();
    other.longTexts_.clear();
    other.used_ = kBlockSize;
}

}  // namespace orvantis
