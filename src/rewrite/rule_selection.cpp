/*
 * Tests a rule against an address by its match kind, or by a table lookup for a map rule, and
 * picks the first that fits, so list order decides between rules that both fit.
 */
#include "rule_selection.h"

#include "base/text.h"

namespace orvantis {

bool RuleFits(const ParseEntry& rule, std::string_view address) noexcept {
    const std::string_view text = rule.MatchText;
    switch (rule.MatchKind) {
        case mkStarts:
            return address.size() >= text.size() &&
                   AsciiEqualsIgnoreCase(address.substr(0, text.size()), text);
        // The length is tested first: for a shorter address the subtraction would wrap around, and
        // substr would throw out of a noexcept function.
        case mkEnds:
            return address.size() >= text.size() &&
                   AsciiEqualsIgnoreCase(address.substr(address.size() - text.size()), text);
        case mkContains:
            return AsciiFindIgnoreCase(address, text) != std::string_view::npos;
        case mkEquals:
            return AsciiEqualsIgnoreCase(address, text);
        case mkMap:
            return rule.Table != nullptr && rule.Table->Find(address) != nullptr;
        default:
            return false;
    }
}

const ParseEntry* SelectRule(const RuleList& rules, std::string_view address) noexcept {
    for (const auto& rule : rules) {
        if (RuleFits(rule, address)) return &rule;
    }
    return nullptr;
}

}  // namespace orvantis
