/*
 * Finds cards by UID key in a hash table with linear probing; the slot count is a power of two, so
 * a mask wraps the index. Insert, Find and Erase share SlotFor, which stops at the matching card
 * or the first empty slot.
 */
#include "uid_index.h"

namespace orvantis::local {

namespace {

constexpr std::size_t kMinimumSlots = 16;

}  // namespace

void UidIndex::Reserve(std::size_t cards) {
    while (slots_.size() < 2 * cards) Grow();
}

void UidIndex::Insert(std::uint64_t hash, Card& card) {
    // At most half full, so SlotFor always meets an empty slot and ends: a ninth card gives 18 >
    // 16 and doubles 16 slots to 32.
    if (2 * (size_ + 1) > slots_.size()) Grow();
    Slot& slot = slots_[SlotFor(hash, [&](Card& indexed) { return keyOf_(indexed) == keyOf_(card); })];
    if (slot.card != nullptr) return;
    slot = {hash, &card};
    ++size_;
}

Card* UidIndex::Find(std::string_view key) {
    if (slots_.empty()) return nullptr;
    return slots_[SlotFor(UidKeyHash(key), key)].card;
}

void UidIndex::Erase(std::string_view key, const Card& card) {
    if (slots_.empty()) return;
    std::size_t hole = SlotFor(UidKeyHash(key), key);
    // A card that Insert passed over for an earlier one with the same key must not remove that
    // one.
    if (slots_[hole].card != &card) return;
    // Backward-shift deletion: later slots of the probe run move up, so that no run breaks.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; slots_[next].card != nullptr;
         next = (next + 1) & mask) {
        // With 16 slots, hole 3 and next 5, an entry with home 4 stays (1 < 2), as its probes
        // never cross slot 3; one with home 15 moves (6 >= 2).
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

template <typename SameKey>
std::size_t UidIndex::SlotFor(std::uint64_t hash, SameKey sameKey) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.card == nullptr || (slot.hash == hash && sameKey(*slot.card))) return i;
    }
}

std::size_t UidIndex::SlotFor(std::uint64_t hash, std::string_view key) {
    return SlotFor(hash, [&](Card& indexed) { return keyOf_(indexed) == key; });
}

void UidIndex::Grow() {
    std::vector<Slot> old(std::max(kMinimumSlots, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.card == nullptr) continue;
        // The keys are already distinct, so the stored hash alone finds a place and no UID is
        // compared.
        std::size_t i = slot.hash & mask;
        while (slots_[i].card != nullptr) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace orvantis::local
