#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "service/local/card.h"

namespace orvantis::local {

// Cards by UID key, the first card given for a key wins. An open-addressing table of
// (hash, card) pairs: the keys themselves are not stored, and a hash that matches is
// confirmed against the card's own key.
class UidIndex {
  public:
    using KeyOf = std::function<std::string_view(Card&)>;

    explicit UidIndex(KeyOf keyOf) : keyOf_(std::move(keyOf)) {}

    void Reserve(std::size_t cards);
    // Adds card under its key, whose hash is given, unless a card with that key is there.
    void Insert(std::uint64_t hash, Card& card);
    [[nodiscard]] Card* Find(std::string_view key);
    // Removes the card's key when that card is the one indexed under it.
    void Erase(std::string_view key, const Card& card);

  private:
    struct Slot {
        std::uint64_t hash = 0;
        Card* card = nullptr;
    };

    // The slot holding a card whose key has this hash and passes sameKey, or the empty slot
    // where such a card would go. Keys are made only for cards whose hash matches.
    template <typename SameKey>
    [[nodiscard]] std::size_t SlotFor(std::uint64_t hash, SameKey sameKey);
    [[nodiscard]] std::size_t SlotFor(std::uint64_t hash, std::string_view key);
    void Grow();

    KeyOf keyOf_;
    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::size_t size_ = 0;
};

}  // namespace orvantis::local
