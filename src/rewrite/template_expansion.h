#pragma once

#include <span>
#include <string>
#include <string_view>

#include "rewrite/value_extraction.h"
#include "rules/rule_list.h"

namespace orvantis {

// Expands a template into out (replaced): "%NAME%" gives the value of the variable *NAME,
// else NAME (letter case ignored), and "%%" gives "%". An unpaired "%" or an unknown name
// fails the expansion, and out then holds the address instead.
void ExpandTemplate(std::string_view text, const ParseEntry& rule, std::span<const VarValue> values,
                    std::string_view address, std::string& out);

}  // namespace orvantis
