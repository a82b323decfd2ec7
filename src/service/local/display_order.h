#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <cstddef>
#include <string_view>
#include <vector>

#include "service/local/card.h"

namespace orvantis::local {

// The live cards of a book in display order (name as above, then order of arrival), with
// positions: every operation is O(log n), so a run that adds and removes entries all
// through a large book stays n log n.
class DisplayOrder {
public:
    void Insert(Card* card);
    // False when the card is not in the order (it was deleted).
    bool Erase(Card* card);

    [[nodiscard]] std::size_t Size() const { return tree_.size(); }
    // Walking the positions in turn costs O(1) a step: the last position read is remembered.
    [[nodiscard]] Card* At(std::size_t index);

    // 1-based position of the first card named exactly name, or -1.
    [[nodiscard]] int FirstPositionOf(std::string_view name);
    // The cards whose names equal name with a to z folded, in order.
    [[nodiscard]] std::vector<Card*> NamedIgnoringCase(std::string_view name);

private:
    Card* Probe(std::string_view name);

    struct Less {
        bool operator()(const Card* a, const Card* b) const;
    };
    using Tree = __gnu_pbds::tree<Card*, __gnu_pbds::null_type, Less, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    Tree tree_;
    Card probe_;  // reused for lookups by name, so that a lookup allocates nothing
    // The last position read and where it is; forgotten whenever the tree changes.
    std::size_t cursorIndex_ = 0;
    Tree::iterator cursor_ = tree_.end();
};

}  // namespace orvantis::local
