#include "display_order.h"

#include <algorithm>

#include "rules/text.h"

namespace orvantis::local {

namespace {

int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A card that sorts before every card of its name.
Card Probe(std::string_view name) {
    Card probe;
    probe.displayName = std::string(name);
    probe.arrival = 0;
    return probe;
}

}  // namespace

int CompareDisplayNames(std::string_view a, std::string_view b) {
    const int folded = CompareFolded(a, b);
    return folded != 0 ? folded : a.compare(b);
}

bool DisplayOrder::Less::operator()(const Card* a, const Card* b) const {
    const int names = CompareDisplayNames(a->displayName, b->displayName);
    return names != 0 ? names < 0 : a->arrival < b->arrival;
}

void DisplayOrder::Insert(Card* card) { tree_.insert(card); }

bool DisplayOrder::Erase(Card* card) { return tree_.erase(card); }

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
    for (auto it = tree_.lower_bound(&probe); it != tree_.end() && CompareFolded((*it)->displayName, name) == 0; ++it) {
        cards.push_back(*it);
    }
    return cards;
}

}  // namespace orvantis::local
