#include "display_order.h"

#include <algorithm>

#include "rules/text.h"

namespace orvantis::local {

namespace {

// A card that sorts before every card of its name.
Card Probe(std::string_view name) {
    Card probe;
    probe.displayName = std::string(name);
    probe.foldedName = AsciiUpperCopy(name);
    probe.arrival = 0;
    return probe;
}

}  // namespace

bool DisplayOrder::Less::operator()(const Card* a, const Card* b) const {
    // Byte order of the upper-cased names is the order of a to z folded.
    if (const int folded = a->foldedName.compare(b->foldedName); folded != 0) return folded < 0;
    if (const int names = a->displayName.compare(b->displayName); names != 0) return names < 0;
    return a->arrival < b->arrival;
}

void DisplayOrder::Insert(Card* card) {
    tree_.insert(card);
    cursor_ = tree_.end();
}

bool DisplayOrder::Erase(Card* card) {
    cursor_ = tree_.end();
    return tree_.erase(card);
}

Card* DisplayOrder::At(std::size_t index) {
    if (cursor_ != tree_.end() && index == cursorIndex_ + 1) {
        ++cursor_;
    } else if (cursor_ == tree_.end() || index != cursorIndex_) {
        cursor_ = tree_.find_by_order(index);
    }
    cursorIndex_ = index;
    return *cursor_;
}

int DisplayOrder::FirstPositionOf(std::string_view name) const {
    Card probe = Probe(name);
    const auto it = tree_.lower_bound(&probe);
    if (it == tree_.end() || (*it)->displayName != name) return -1;
    return static_cast<int>(tree_.order_of_key(&probe)) + 1;
}

std::vector<Card*> DisplayOrder::NamedIgnoringCase(std::string_view name) const {
    // Of the names that fold alike, the one with every letter upper-cased sorts first.
    Card probe = Probe(AsciiUpperCopy(name));
    std::vector<Card*> cards;
    for (auto it = tree_.lower_bound(&probe); it != tree_.end() && (*it)->foldedName == probe.foldedName; ++it) {
        cards.push_back(*it);
    }
    return cards;
}

}  // namespace orvantis::local
