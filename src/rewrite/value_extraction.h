#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/rule_list.h"

namespace orvantis {

// One variable's value: prefix, a piece of the address and suffix, joined. Held as views
// into the rule and the address so that a rewrite allocates nothing for them.
struct VarValue {
    std::string_view prefix;
    std::string_view piece;
    std::string_view suffix;

    void AppendTo(std::string& out) const;
    [[nodiscard]] std::string Text() const;
};

// Longest piece the end form takes from behind its start marker.
inline constexpr std::size_t kMaxEndFormValue = 255;

// Cuts every variable of the rule out of the address, in VarNames order, into values
// (cleared first). A marker that is not found gives an empty value, prefix and suffix too.
void ExtractValues(const ParseEntry& rule, std::string_view address, std::vector<VarValue>& values);

}  // namespace orvantis
