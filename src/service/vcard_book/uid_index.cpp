#include "uid_index.h"

#include <algorithm>
#include <string>

namespace orvantis::vcard_book {

void UidIndex::Reserve(std::size_t cards) {
    // The size that growing would reach, in one step: each step would fill a new table.
    std::size_t slots = std::max(kMinimumSlots, slots_.size());
    while (TooMany(cards, slots)) slots *= 2;
    if (slots != slots_.size()) Rehash(slots);
}

void UidIndex::Insert(Card& card) {
    if (card.uid.empty()) return;
    if (Full(size_ + 1)) Grow();
    Slot& slot = slots_[SlotFor(card.uidKeyHash, card.uid)];
    if (slot.card == &card) return;
    if (slot.card != nullptr) {
        waiting_[card.uidKeyHash].push_back(&card);
        return;
    }
    slot = {card.uidKeyHash, &card};
    ++size_;
}

Card* UidIndex::Find(std::uint64_t hash, std::string_view uid) {
    if (slots_.empty()) return nullptr;
    return slots_[SlotFor(hash, uid)].card;
}

void UidIndex::Erase(const Card& card) {
    if (slots_.empty() || card.uid.empty()) return;
    const std::size_t slot = SlotFor(card.uidKeyHash, card.uid);
    if (slots_[slot].card == &card) {
        // The next card waiting under the key takes the place.
        RemoveSlot(slot);
        if (Card* next = TakeWaiting(
                card, [&](const Card* other) { return SameUidKey(other->uid, card.uid); }))
            Insert(*next);
    } else {
        // A waiting card leaves the queue: it never takes a place.
        TakeWaiting(card, [&](const Card* other) { return other == &card; });
    }
}

template <typename Matches>
Card* UidIndex::TakeWaiting(const Card& card, const Matches& matches) {
    const auto it = waiting_.find(card.uidKeyHash);
    if (it == waiting_.end()) return nullptr;
    auto& cards = it->second;
    const auto found = std::find_if(cards.begin(), cards.end(), matches);
    if (found == cards.end()) return nullptr;
    Card* taken = *found;
    cards.erase(found);
    if (cards.empty()) waiting_.erase(it);
    return taken;
}

void UidIndex::RemoveSlot(std::size_t hole) {
    // Backward-shift deletion: later slots of the probe run move up, so that no run breaks.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; slots_[next].card != nullptr;
         next = (next + 1) & mask) {
        const std::size_t home = slots_[next].hash & mask;
        // The entry at next may fill the hole when its home is not within (hole, next].
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = {};
    --size_;
}

std::size_t UidIndex::SlotFor(std::uint64_t hash, std::string_view uid) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.card == nullptr) return i;
        if (slot.hash == hash && SameUidKey(slot.card->uid, uid)) return i;
    }
}

void UidIndex::Rehash(std::size_t slots) {
    PageArray<Slot> old(slots);
    std::swap(old, slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.card == nullptr) continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].card != nullptr) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace orvantis::vcard_book
