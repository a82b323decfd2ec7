#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/page_array.h"
#include "service/vcard_book/card.h"

namespace orvantis::vcard_book {

// Cards by the key of their UID (see UidKey); the first card indexed under a key wins, and
// when it is erased the next one indexed under that key takes its place, as when the book is
// read again. An open-addressing table of (hash, card) pairs: no key is copied, a card is
// placed by the hash it carries, and when a hash matches, the cards' own UIDs confirm it.
// With a std::unordered_map of UID views instead, a whole run on a 42 MB book took 1.19 times
// as long and its peak memory grew from 2.96 to 3.04 times the file (10 alternating runs).
class UidIndex {
  public:
    void Reserve(std::size_t cards);
    // Indexes the card unless it has no UID; when a card with the same key is indexed, the
    // card waits behind it.
    void Insert(Card& card);
    // The card indexed under the key of uidOrReference, whose UidKeyHash is hash; or null.
    [[nodiscard]] Card* Find(std::uint64_t hash, std::string_view uidOrReference);
    // Removes the card, indexed or waiting.
    void Erase(const Card& card);

  private:
    struct Slot {
        std::uint64_t hash = 0;
        Card* card = nullptr;
    };

    // The slot of the card whose UID has uid's key, or the empty slot where it would go.
    [[nodiscard]] std::size_t SlotFor(std::uint64_t hash, std::string_view uid);
    // A table of slots slots holds at most three quarters as many cards.
    [[nodiscard]] static bool TooMany(std::size_t cards, std::size_t slots) {
        return 4 * cards > 3 * slots;
    }
    [[nodiscard]] bool Full(std::size_t cards) const { return TooMany(cards, slots_.size()); }
    void Grow() { Rehash(std::max(kMinimumSlots, slots_.size() * 2)); }
    // Moves the cards into a table of slots slots.
    void Rehash(std::size_t slots);
    void RemoveSlot(std::size_t hole);
    // Takes the first card waiting under card's hash that matches out of the waiting list;
    // or null.
    template <typename Matches>
    Card* TakeWaiting(const Card& card, const Matches& matches);

    static constexpr std::size_t kMinimumSlots = 16;

    PageArray<Slot> slots_;  // a power of two in size, at most three quarters full
    std::size_t size_ = 0;
    // Cards whose key was taken when they were inserted, by hash, in the order they came.
    // Empty unless a book gives one UID to several cards.
    std::unordered_map<std::uint64_t, std::vector<Card*>> waiting_;
};

}  // namespace orvantis::vcard_book
