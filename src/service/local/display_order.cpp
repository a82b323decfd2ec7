#include "display_order.h"

#include <algorithm>

#include "rules/text.h"

namespace orvantis::local {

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

Card* DisplayOrder::Probe(std::string_view name) {
    probe_.displayName.assign(name);
    probe_.foldedName.assign(name);
    for (char& c : probe_.foldedName) c = AsciiUpper(c);
    probe_.arrival = 0;  // before every card of that name
    return &probe_;
}

int DisplayOrder::FirstPositionOf(std::string_view name) {
    Card* probe = Probe(name);
    const auto it = tree_.lower_bound(probe);
    if (it == tree_.end() || (*it)->displayName != name) return -1;
    // Remembered as the cursor: the caller reads the entry at this position next.
    cursorIndex_ = tree_.order_of_key(probe);
    cursor_ = it;
    return static_cast<int>(cursorIndex_) + 1;
}

std::vector<Card*> DisplayOrder::NamedIgnoringCase(std::string_view name) {
    // Of the names that fold alike, the one with every letter upper-cased sorts first.
    Card* probe = Probe(AsciiUpperCopy(name));
    std::vector<Card*> cards;
    for (auto it = tree_.lower_bound(probe); it != tree_.end() && (*it)->foldedName == probe->foldedName;
         ++it) {
        cards.push_back(*it);
    }
    return cards;
}

}  // namespace orvantis::local
