/*
 * Packs short texts into shared blocks and returns views into the copies; absorbing another arena
 * moves block ownership, not text, so views into its blocks stay valid.
 */
#include "text_arena.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace orvantis {

std::string_view TextArena::Keep(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > kBlockSize / 4) {
        // A very long line gets a block of its own, so the shared block is not wasted.
        auto& own = held_.emplace_back(std::make_unique_for_overwrite<char[]>(text.size()));
        std::memcpy(own.get(), text.data(), text.size());
        return {own.get(), text.size()};
    }
    if (used_ + text.size() > kBlockSize) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return {at, text.size()};
}

void TextArena::Absorb(TextArena&& other) {
    // Taken blocks go to held_, so blocks_.back() is still the block used_ measures.
    for (auto* from : {&other.blocks_, &other.held_}) {
        std::move(from->begin(), from->end(), std::back_inserter(held_));
        from->clear();
    }
    // Counts as full, so the next short Keep allocates before using blocks_.back().
    other.used_ = kBlockSize;
}

}  // namespace orvantis
