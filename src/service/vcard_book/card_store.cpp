/*
 * Appends cards by the whole block or one at a time.
 */
#include "card_store.h"

namespace orvantis::vcard_book {

void CardStore::Adopt(std::vector<Card>&& cards) {
    size_ += cards.size();
    blocks_.push_back(std::move(cards));
    // Makes Create open its own block, as growing an adopted one could move its cards.
    lastHasRoom_ = false;
}

Card& CardStore::Create() {
    if (!lastHasRoom_) {
        blocks_.emplace_back().reserve(kCreatedBlock);
        lastHasRoom_ = true;
    }
    auto& block = blocks_.back();
    Card& card = block.emplace_back();
    // False from the 256th card on, before a reallocation.
    lastHasRoom_ = block.size() < kCreatedBlock;
    ++size_;
    return card;
}

}  // namespace orvantis::vcard_book
