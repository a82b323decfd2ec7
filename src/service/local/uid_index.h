#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "service/local/card.h"

namespace orvantis::local {

// Cards by the key of their UID (see UidKey); the first card indexed under a key wins. An
// open-addressing table of (hash, card) pairs: no key is copied, a card is placed by the
// hash it carries, and when a hash matches, the cards' own UIDs confirm it.
class UidIndex {
  public:
    void Reserve(std::size_t cards);
    // Indexes the card unless it has no UID or a card with the same key is indexed.
    void Insert(Card& card);
    // Inserts, in turn, the cards that forEachCard passes to the function it is given. Each
    // insert waits for its slot; asking for the slots of the next few cards first lets those
    // waits overlap, and the cards still go in in order, so the first of a key wins.
    template <typename ForEachCard>
    void InsertInTurn(const ForEachCard& forEachCard) {
        constexpr std::size_t kAhead = 8;
        std::array<Card*, kAhead> waiting{};
        std::size_t count = 0;
        const auto insertWaiting = [&](std::size_t at) {
            if (Card* card = std::exchange(waiting[at % kAhead], nullptr)) Insert(*card);
        };
        forEachCard([&](Card& card) {
            PrefetchSlot(card.uidKeyHash);
            insertWaiting(count);
            waiting[count++ % kAhead] = &card;
        });
        for (std::size_t at = count; at < count + kAhead; ++at) insertWaiting(at);
    }
    // The card indexed under the key of uidOrReference, whose UidKeyHash is hash; or null.
    [[nodiscard]] Card* Find(std::uint64_t hash, std::string_view uidOrReference);
    // Removes the card when it is the one indexed under its key.
    void Erase(const Card& card);

    // Hints for a later Find of a key with this hash (UidKeyHash), so that the memory it reads
    // is fetched while other work runs; they change nothing. First the slot; once it has
    // arrived, the card it holds; once that has arrived, the card's UID and name.
    void PrefetchSlot(std::uint64_t hash) const;
    void PrefetchCard(std::uint64_t hash) const;
    void PrefetchCardText(std::uint64_t hash) const;

  private:
    struct Slot {
        std::uint64_t hash = 0;
        Card* card = nullptr;
    };

    // The slot of the card whose UID has uid's key, or the empty slot where it would go.
    [[nodiscard]] std::size_t SlotFor(std::uint64_t hash, std::string_view uid);
    // The card in the first slot of the hash when that slot holds the hash: unconfirmed, so
    // for hints only.
    [[nodiscard]] const Card* Candidate(std::uint64_t hash) const;
    [[nodiscard]] bool Full(std::size_t cards) const { return 4 * cards > 3 * slots_.size(); }
    void Grow();

    std::vector<Slot> slots_;  // a power of two in size, at most three quarters full
    std::size_t size_ = 0;
};

}  // namespace orvantis::local
