#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "service/vcard_book/card.h"

namespace orvantis::vcard_book {

// The live cards of a book in display order (folded name, then name, then order of arrival),
// with positions. Cards sit in sorted blocks of at most kBlockMax, and a Fenwick tree over the
// block sizes turns positions into blocks: a lookup, an insert or an erase costs O(log n)
// comparisons and moves at most one block's pointers, and reading a position costs O(log n).
// Nothing is remembered between calls, so the answers do not depend on their order.
class DisplayOrder {
    // A card with the first 16 bytes of its folded name inline, and for a name that fits in
    // them its length, which of its bytes are lower-case letters and the card's arrival: the
    // whole order key, so that comparisons need not visit the card, also between namesakes.
    struct Slot {
        std::uint64_t prefix[2];
        Card* card;
        std::uint32_t arrival;    // the card's, when it fits (arrivalInline)
        std::uint16_t lowerCase;  // bit 15 for the first byte; only for a name that fits
        std::uint8_t length;      // the name's length, or kLongName for one that does not fit
        bool arrivalInline;
    };
    static constexpr std::uint8_t kLongName = 17;

  public:
    // Cards sorted in display order with the keys that order them: made on the thread that
    // read the cards, then merged into an order by Assign.
    class SortedRun {
      public:
        explicit SortedRun(std::span<Card> cards);
        // Adds by to the arrival of every card of the run, on the cards and in the run's keys.
        void ShiftArrivals(std::uint64_t by);

      private:
        friend class DisplayOrder;
        std::vector<Slot> slots_;
    };

    // Replaces the content by the cards of the runs (no card in two runs).
    void Assign(std::vector<SortedRun> runs);
    void Insert(Card* card);
    // False when the card is not in the order (it was deleted).
    bool Erase(Card* card);

    [[nodiscard]] std::size_t Size() const { return size_; }
    // How many times the order has changed: while it reads the same, so does every search.
    [[nodiscard]] std::uint64_t Changes() const { return changes_; }
    [[nodiscard]] Card* At(std::size_t index);

    // 1-based position of the first card named exactly name whose kind is kind, or -1.
    [[nodiscard]] int FirstPositionOf(std::string_view name, EntryKind kind);
    // 1-based position of the card, or -1 when it is not in the order.
    [[nodiscard]] int PositionOf(Card* card) const;
    // The cards whose names equal name with a to z folded stand together: the index of the
    // first and how many there are. Two lower bounds, so O(log n) however many there are.
    struct Range {
        std::size_t first;
        std::size_t count;
        bool operator==(const Range&) const = default;
    };
    [[nodiscard]] Range NamedIgnoringCase(std::string_view name);

  private:
    using Block = std::vector<Slot>;
    struct Place {
        std::size_t block;
        std::size_t offset;
    };

    static constexpr std::size_t kBlockMax = 128;
    static constexpr std::size_t kBlockFill = 64;
    static constexpr std::size_t kFewNamesakes = 8;

    static Slot SlotOf(Card* card);
    // Copies the card's arrival into the slot's key.
    static void ReadArrival(Slot& slot);
    // Comparisons are decided inline, but for names longer than the prefix that share it.
    // For names that fit, the zero-padded prefix then the length order them as their folded
    // bytes do; folded alike, the first byte whose case differs orders them (an upper-case
    // letter sorts before its lower-case one), then arrival.
    static bool Less(const Slot& a, const Slot& b) {
        if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
        if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
        if (a.length == kLongName || b.length == kLongName) return LessByName(a, b);
        if (a.length != b.length) return a.length < b.length;
        if (a.lowerCase != b.lowerCase) return a.lowerCase < b.lowerCase;
        if (a.arrivalInline && b.arrivalInline) return a.arrival < b.arrival;
        return a.card->arrival < b.card->arrival;
    }
    static bool LessByName(const Slot& a, const Slot& b);
    static constexpr auto kLess = [](const Slot& a, const Slot& b) { return Less(a, b); };
    // Whether the names are equal with a to z folded.
    static bool SameFoldedName(const Slot& a, const Slot& b);
    [[nodiscard]] Place LowerBound(const Slot& key) const;
    [[nodiscard]] bool AtEnd(const Place& place) const { return place.block == blocks_.size(); }
    void Advance(Place& place) const;
    [[nodiscard]] std::string_view NameAt(const Place& place) const {
        return blocks_[place.block][place.offset].card->displayName;
    }
    [[nodiscard]] std::size_t IndexOf(const Place& place) const;
    [[nodiscard]] Place Locate(std::size_t index) const;
    void RebuildCounts();
    void AddToCount(std::size_t block, std::ptrdiff_t delta);
    // A slot that sorts before every card named name; before every card whose name folds
    // alike (of those, the upper-cased name sorts first); after every such card (the
    // lower-cased name sorts last, and no card arrives last of all).
    Slot Probe(std::string_view name);
    Slot UpperCasedProbe(std::string_view name);
    Slot AfterFoldedProbe(std::string_view name);
    Slot ProbeSlot(std::uint64_t arrival);

    std::vector<Block> blocks_;
    // The last slot of each block, beside blocks_, so that finding a block reads one small
    // array instead of visiting every block on the way.
    std::vector<Slot> lasts_;
    std::vector<std::size_t> counts_;  // Fenwick tree of block sizes, 1-based
    std::size_t size_ = 0;
    std::uint64_t changes_ = 0;
    // Reused for lookups by name, so that a lookup allocates nothing.
    std::string probeName_;
    Card probe_;
};

}  // namespace orvantis::vcard_book
