/*
 * Tries the rules on addresses to find mistakes that show only at work. For each rule in list
 * order, CheckTemplate makes up a fitting address and expands the e-mail template on it with the
 * functions a rewrite uses. For a map rule, the old address of each row is then tried against the
 * rules before it.
 */
#include "rewrite/rule_examples.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "rewrite/rule_selection.h"
#include "rewrite/template_expansion.h"
#include "rewrite/value_extraction.h"

namespace orvantis {

namespace {

// An address the rule's match key fits, made from its text: the text itself where it is an
// address, else the text with a user or a domain put to the side the "@" is missing from.
std::string ExampleAddress(const ParseEntry& rule) {
    const std::string& text = rule.MatchText;
    const auto at = text.find('@');
    if (at == std::string::npos) {
        return rule.MatchKind == mkStarts ? text + "@example.com" : "user@" + text;
    }
    if (at == 0) return "user" + text;
    if (at + 1 == text.size()) return text + "example.com";
    return text;
}

std::size_t Ats(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '@'));
}

void CheckTemplate(const ParseEntry& rule, std::vector<RuleWarning>& warnings) {
    if (rule.MatchKind == mkMap || rule.MatchText.empty() || rule.EmailTemplate.empty()) return;
    const std::string example = ExampleAddress(rule);
    // The made-up address can miss: an mkEquals rule for "info" gets "user@info", which it does
    // not fit, so there is nothing to judge.
    if (!RuleFits(rule, example)) return;
    std::vector<VarValue> values;
    ExtractValues(rule, example, values);
    std::string result;
    ExpandTemplate(rule.EmailTemplate, rule, values, example, result);
    // With "user@" cut from the address, "%USER%@new.org" gives "user@@new.org" and is told. An
    // example that has two "@" from the match text itself proves nothing against the template.
    if (Ats(result) < 2 || Ats(example) != 1) return;
    warnings.push_back({rule.EmailTemplateLine,
                        Concat({"EMAILADDR of [", rule.SectionName, "] makes ", result, " of ",
                                example, ": an address with two @, which a run refuses"})});
}

}  // namespace

std::vector<RuleWarning> CheckRuleExamples(const RuleList& rules,
                                           const std::vector<std::string>& tableFiles) {
    std::vector<RuleWarning> warnings;
    std::size_t tables = 0;
    std::size_t position = 0;
    for (auto rule = rules.begin(); rule != rules.end(); ++rule, ++position) {
        CheckTemplate(*rule, warnings);
        if (rule->MatchKind != mkMap || rule->Table == nullptr) continue;
        // The counter moves on with each map rule that has a table, so it stays in step with
        // tableFiles only while that list keeps the rules' order.
        const std::string& file = tableFiles.at(tables++);
        for (const AddressTableRow& row : rule->Table->Rows()) {
            std::size_t earlierPosition = 0;
            for (auto earlier = rules.begin(); earlier != rule; ++earlier, ++earlierPosition) {
                if (!RuleFits(*earlier, row.oldAddress)) continue;
                warnings.push_back({row.line,
                                    Concat({row.oldAddress, " is taken first by rule ",
                                            std::to_string(earlierPosition + 1), " [",
                                            earlier->SectionName, "]: this row does not apply"}),
                                    file});
                // The first rule that fits is the one a run would take, so one warning a row is
                // enough.
                break;
            }
        }
    }
    return warnings;
}

}  // namespace orvantis
