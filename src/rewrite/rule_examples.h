#pragma once

#include <vector>

#include "rules/rule_checks.h"
#include "rules/rule_list.h"

namespace orvantis {

// The checks that try the rules at work, in the order they are tried:
// - a rule whose EMAILADDR makes of an address it fits one with a second "@" (%USER% taken up
//   to and with the "@", and "@" written again), which a run refuses: told at EMAILADDR's line;
// - a mapping table's old address that a rule tried before the table takes first: told at
//   the table's row, in the table's file (tableFiles: each MAP rule's file, in list order).
[[nodiscard]] std::vector<RuleWarning> CheckRuleExamples(
    const RuleList& rules, const std::vector<std::string>& tableFiles);

}  // namespace orvantis
