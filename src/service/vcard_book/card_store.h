#pragma once

#include <cstddef>
#include <vector>

#include "service/vcard_book/card.h"

namespace orvantis::vcard_book {

// The cards of a book in file order, then order of creation, deleted ones included. Cards
// never move, so pointers to them stay valid: the cards read from the file stay in the
// blocks they were read into, and created cards go to blocks that are never grown past
// their first capacity.
class CardStore {
  public:
    // Appends cards read from the file, keeping them where they are.
    void Adopt(std::vector<Card>&& cards);
    Card& Create();

    [[nodiscard]] std::size_t Size() const { return size_; }

    template <typename Visit>
    void ForEach(Visit visit) {
        for (auto& block : blocks_)
            for (Card& card : block) visit(card);
    }
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const auto& block : blocks_)
            for (const Card& card : block) visit(card);
    }

  private:
    static constexpr std::size_t kCreatedBlock = 256;

    std::vector<std::vector<Card>> blocks_;
    bool lastHasRoom_ = false;  // the last block was made by Create and is not full
    std::size_t size_ = 0;
};

}  // namespace orvantis::vcard_book
