#pragma once

#include <cstdint>
#include <vector>

#include "service/vcard_book/parse_book.h"

namespace orvantis::vcard_book {

// What the tests and the fuzz target compare of a parsed book: its cards in file order, and
// the file positions of its cards in display order (this uses up book.sorted).
inline std::vector<const Card*> CardsOf(const ParsedBook& book) {
    std::vector<const Card*> cards;
    for (const auto& part : book.parts)
        for (const auto& card : part) cards.push_back(&card);
    return cards;
}

inline std::vector<std::uint64_t> ArrivalsInDisplayOrder(ParsedBook& book) {
    DisplayOrder order;
    order.Assign(std::move(book.sorted));
    std::vector<std::uint64_t> arrivals;
    for (std::size_t i = 0; i < order.Size(); ++i) arrivals.push_back(order.At(i)->arrival);
    return arrivals;
}

}  // namespace orvantis::vcard_book
