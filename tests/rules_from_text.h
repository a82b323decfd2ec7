#pragma once

#include <string_view>

#include "rules/rule_list.h"

// The rule list an instruction file with this text gives.
inline orvantis::RuleList RulesFromText(std::string_view text) {
    orvantis::RuleList rules;
    orvantis::LoadRules(orvantis::ProfileFile::Parse(text), rules);
    return rules;
}
