#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/text_arena.h"
#include "service/vcard/document.h"
#include "service/vcard_book/card.h"
#include "service/vcard_book/display_order.h"

namespace orvantis::vcard_book {

// A book's bytes cut into cards whose fields are read (see ReadCardFields). Views point into
// the bytes, or into decoded for display names that had to be decoded.
struct ParsedBook {
    std::vector<std::string_view> gaps;  // gaps[i] stands before card i, the last after all
    // The cards in file order, in one part or two; arrival is the position in the file.
    std::vector<std::vector<Card>> parts;
    std::vector<DisplayOrder::SortedRun> sorted;  // the cards of each part in display order
    TextArena decoded;
};

// Books of at least this many bytes are read on two threads: on one, a whole run on a 42 MB
// book took 1.22 times as long (medians of 10 alternating runs).
inline constexpr std::size_t kParallelParseSize = std::size_t{1} << 20;

// Parses bytes as vcard::Split does, with the same result and the same first fault. From
// parallelFrom bytes on, the second half is read on a thread of its own, starting at a
// BEGIN:VCARD line; when the first half does not end exactly there between cards (a nested
// card, a continued line), the second half is read again from where the first one ended.
[[nodiscard]] bool ParseBook(std::string_view bytes, ParsedBook& book, vcard::SplitError& error,
                             std::size_t parallelFrom = kParallelParseSize);

}  // namespace orvantis::vcard_book
