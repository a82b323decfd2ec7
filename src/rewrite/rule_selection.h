#pragma once

#include <string_view>

#include "rules/rule_list.h"

namespace orvantis {

// The match test of one rule: a to z upper-cased on both sides, then compared byte for byte.
[[nodiscard]] bool RuleFits(const ParseEntry& rule, std::string_view address) noexcept;

// The first rule in list order that fits the address, or nullptr.
[[nodiscard]] const ParseEntry* SelectRule(const RuleList& rules,
                                           std::string_view address) noexcept;

}  // namespace orvantis
