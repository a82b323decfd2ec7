#include "display_order.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/text.h"

namespace orvantis::vcard_book {

namespace {

// Eight bytes of the name from at, upper-cased, the first byte highest.
std::uint64_t PrefixWord(std::string_view name, std::size_t at) {
    const std::uint64_t word = AsciiUpperBytes(LoadBytes(name, at));
    // The name "Ab" gives 0x4142 followed by six zero bytes on either kind of machine; without the
    // swap a little-endian one would rank the last byte highest.
    return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}

}  // namespace

DisplayOrder::Slot DisplayOrder::SlotOf(Card* card) {
    // Big-endian, zero-padded: comparing prefixes as numbers compares the bytes in order.
    const std::string_view name = card->displayName;
    Slot slot{{PrefixWord(name, 0), PrefixWord(name, 8)}, card, 0, 0, kLongName, false};
    ReadArrival(slot);
    if (name.size() >= kLongName) return slot;
    slot.length = static_cast<std::uint8_t>(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // "aB" gives 0x8000 and "Ab" 0x4000, so "Ab" sorts first, as its bytes do.
        if (name[i] >= 'a' && name[i] <= 'z')
            slot.lowerCase |= static_cast<std::uint16_t>(0x8000u >> i);
    }
    return slot;
}

void DisplayOrder::ReadArrival(Slot& slot) {
    // An arrival of 2^32 or more does not fit: the slot then holds 0, and Less reads the card
    // instead.
    slot.arrivalInline = slot.card->arrival <= std::numeric_limits<std::uint32_t>::max();
    slot.arrival = slot.arrivalInline ? static_cast<std::uint32_t>(slot.card->arrival) : 0;
}

bool DisplayOrder::SameFoldedName(const Slot& a, const Slot& b) {
    if (a.prefix[0] != b.prefix[0] || a.prefix[1] != b.prefix[1]) return false;
    // Zero padding gives a name and the same name with trailing NULs one prefix, so the lengths
    // must agree too; a 16-byte name and a longer one differ as 16 and 17.
    if (a.length != kLongName || b.length != kLongName) return a.length == b.length;
    return AsciiEqualsIgnoreCase(a.card->displayName, b.card->displayName);
}

// Reached from Less when the prefixes are equal and at least one name is long. It must rank names
// just as the inline keys do, or sorting and searching would disagree.
bool DisplayOrder::LessByName(const Slot& a, const Slot& b) {
    // Byte order of the upper-cased names is the order of a to z folded.
    if (const int folded = AsciiCompareIgnoreCase(a.card->displayName, b.card->displayName);
        folded != 0)
        return folded < 0;
    if (const int names = a.card->displayName.compare(b.card->displayName); names != 0)
        return names < 0;
    return a.card->arrival < b.card->arrival;
}

DisplayOrder::SortedRun::SortedRun(std::span<Card> cards) {
    slots_.reserve(cards.size());
    // The slots point into the caller's storage, so the cards must stay where they are; moving the
    // vector that holds them keeps them in place.
    for (Card& card : cards) slots_.push_back(SlotOf(&card));
    std::sort(slots_.begin(), slots_.end(), kLess);
}

void DisplayOrder::SortedRun::ShiftArrivals(std::uint64_t by) {
    // The same shift for every card keeps the run sorted.
    for (Slot& slot : slots_) {
        slot.card->arrival += by;
        ReadArrival(slot);
    }
}

void DisplayOrder::Assign(std::vector<SortedRun> runs) {
    std::vector<Slot> slots;
    std::vector<Slot> merged;
    for (SortedRun& run : runs) {
        if (slots.empty()) {
            slots = std::move(run.slots_);
            continue;
        }
        merged.resize(slots.size() + run.slots_.size());
        std::merge(slots.begin(), slots.end(), run.slots_.begin(), run.slots_.end(), merged.begin(),
                   kLess);
        slots.swap(merged);
        run.slots_ = {};
    }
    blocks_.clear();
    // Blocks start at most half full, so each takes at least 64 more cards before the next one
    // splits it: 150 cards give blocks of 64, 64 and 22.
    for (std::size_t start = 0; start < slots.size(); start += kBlockFill) {
        const std::size_t end = std::min(slots.size(), start + kBlockFill);
        blocks_.emplace_back(slots.begin() + static_cast<std::ptrdiff_t>(start),
                             slots.begin() + static_cast<std::ptrdiff_t>(end));
    }
    size_ = slots.size();
    ++changes_;
    lasts_.clear();
    for (const Block& block : blocks_) lasts_.push_back(block.back());
    RebuildCounts();
}

void DisplayOrder::Insert(Card* card) {
    const Slot slot = SlotOf(card);
    ++changes_;
    ++size_;
    if (blocks_.empty()) {
        blocks_.push_back({slot});
        lasts_.push_back(slot);
        RebuildCounts();
        return;
    }
    Place place = LowerBound(slot);
    if (AtEnd(place)) place = {blocks_.size() - 1, blocks_.back().size()};
    Block& block = blocks_[place.block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(place.offset), slot);
    lasts_[place.block] = block.back();
    if (block.size() <= kBlockMax) {
        AddToCount(place.block, 1);
        return;
    }
    // At 129 slots the block splits into 64 and 65.
    Block upper(block.begin() + static_cast<std::ptrdiff_t>(kBlockMax / 2), block.end());
    block.resize(kBlockMax / 2);
    lasts_[place.block] = block.back();
    const auto after = static_cast<std::ptrdiff_t>(place.block) + 1;
    lasts_.insert(lasts_.begin() + after, upper.back());
    blocks_.insert(blocks_.begin() + after, std::move(upper));
    // The blocks after the split have moved up by one, so tree nodes now cover other blocks than
    // before.
    RebuildCounts();
}

// Searches by the card's present name and arrival, so it must run before either changes; otherwise
// the search may miss the card, which then stays in the order.
bool DisplayOrder::Erase(Card* card) {
    const Place place = LowerBound(SlotOf(card));
    if (AtEnd(place) || blocks_[place.block][place.offset].card != card) return false;
    ++changes_;
    --size_;
    Block& block = blocks_[place.block];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(place.offset));
    if (!block.empty()) {
        lasts_[place.block] = block.back();
        AddToCount(place.block, -1);
        return true;
    }
    lasts_.erase(lasts_.begin() + static_cast<std::ptrdiff_t>(place.block));
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(place.block));
    RebuildCounts();
    return true;
}

int DisplayOrder::PositionOf(Card* card) const {
    const Place place = LowerBound(SlotOf(card));
    if (AtEnd(place) || blocks_[place.block][place.offset].card != card) return -1;
    return static_cast<int>(IndexOf(place)) + 1;
}

Card* DisplayOrder::At(std::size_t index) {
    // The index counts from 0 and must be below Size(), which is not checked.
    const Place place = Locate(index);
    return blocks_[place.block][place.offset].card;
}

int DisplayOrder::FirstPositionOf(std::string_view name, EntryKind kind) {
    // Namesakes stand together: the first of the kind is among them or there is none.
    for (Place place = LowerBound(Probe(name)); !AtEnd(place); Advance(place)) {
        const std::string_view found = NameAt(place);
        if (found != name) return -1;
        if (blocks_[place.block][place.offset].card->kind == kind)
            return static_cast<int>(IndexOf(place)) + 1;
    }
    return -1;
}

DisplayOrder::Range DisplayOrder::NamedIgnoringCase(std::string_view name) {
    const Slot probe = UpperCasedProbe(name);
    const Place first = LowerBound(probe);
    const std::size_t firstIndex = IndexOf(first);
    // Most names are borne by a few cards, counted by stepping on from the first; a name
    // that more bear is counted by a second bound, so that the search stays O(log n).
    Place place = first;
    // With three bearers the loop returns at the fourth slot; with eight or more it runs out and
    // the second bound counts them.
    for (std::size_t count = 0; count < kFewNamesakes; ++count, Advance(place)) {
        if (AtEnd(place)) return {firstIndex, count};
        const Slot& slot = blocks_[place.block][place.offset];
        if (!SameFoldedName(slot, probe)) return {firstIndex, count};
    }
    // This overwrites probe_, to which probe points, so probe must not be used after it.
    return {firstIndex, IndexOf(LowerBound(AfterFoldedProbe(name))) - firstIndex};
}

DisplayOrder::Place DisplayOrder::LowerBound(const Slot& key) const {
    const auto last = std::partition_point(
        lasts_.begin(), lasts_.end(), [&](const Slot& candidate) { return Less(candidate, key); });
    const auto index = static_cast<std::size_t>(last - lasts_.begin());
    if (index == blocks_.size()) return {blocks_.size(), 0};
    const Block& block = blocks_[index];
    // The block's last slot is not less than key, so the search ends on a real slot.
    const auto slot = std::lower_bound(block.begin(), block.end(), key, kLess);
    return {index, static_cast<std::size_t>(slot - block.begin())};
}

void DisplayOrder::Advance(Place& place) const {
    if (++place.offset == blocks_[place.block].size()) place = {place.block + 1, 0};
}

std::size_t DisplayOrder::IndexOf(const Place& place) const {
    std::size_t before = 0;
    // i & (~i + 1) is the lowest set bit of i. For block 6 this adds counts_[6] (blocks 4 and 5)
    // and counts_[4] (blocks 0 to 3).
    for (std::size_t i = place.block; i > 0; i -= i & (~i + 1)) before += counts_[i];
    return before + place.offset;
}

DisplayOrder::Place DisplayOrder::Locate(std::size_t index) const {
    // Fenwick descent: the last block whose preceding blocks hold at most index cards.
    std::size_t block = 0;
    std::size_t step = 1;
    while (step * 2 <= blocks_.size()) step *= 2;
    // With blocks of 64, 64 and 22, index 70 rejects counts_[2] = 128, takes counts_[1] = 64 and
    // ends at block 1, offset 6.
    for (; step > 0; step /= 2) {
        if (block + step <= blocks_.size() && counts_[block + step] <= index) {
            block += step;
            index -= counts_[block];
        }
    }
    return {block, index};
}

void DisplayOrder::RebuildCounts() {
    // Grown by doubling, as assign alone would take new memory at every split of a block.
    if (counts_.capacity() < blocks_.size() + 1) counts_.reserve(2 * (blocks_.size() + 1));
    counts_.assign(blocks_.size() + 1, 0);
    for (std::size_t i = 1; i <= blocks_.size(); ++i) {
        // A node's sum is complete when its turn comes, as only lower-numbered nodes add to it, so
        // one pass is enough: sizes 64, 64, 22 give 64, 128, 22.
        counts_[i] += blocks_[i - 1].size();
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= blocks_.size()) counts_[parent] += counts_[i];
    }
}

void DisplayOrder::AddToCount(std::size_t block, std::ptrdiff_t delta) {
    for (std::size_t i = block + 1; i < counts_.size(); i += i & (~i + 1)) {
        counts_[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(counts_[i]) + delta);
    }
}

DisplayOrder::Slot DisplayOrder::Probe(std::string_view name) {
    probeName_.assign(name);
    return ProbeSlot(0);
}

DisplayOrder::Slot DisplayOrder::UpperCasedProbe(std::string_view name) {
    AssignAsciiUpper(name, probeName_);
    return ProbeSlot(0);
}

DisplayOrder::Slot DisplayOrder::AfterFoldedProbe(std::string_view name) {
    probeName_.assign(name);
    for (char& c : probeName_) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ProbeSlot(std::numeric_limits<std::uint64_t>::max());
}

DisplayOrder::Slot DisplayOrder::ProbeSlot(std::uint64_t arrival) {
    // All probes share this one card, so a probe's slot is good only until the next is made.
    probe_.displayName = probeName_;
    probe_.arrival = arrival;
    return SlotOf(&probe_);
}

}  // namespace orvantis::vcard_book
