#include "address_rewriter.h"

#include "rewrite/rule_selection.h"
#include "rewrite/template_expansion.h"

namespace orvantis {

std::string AddressRewriter::RewriteAddress(std::string_view address) {
    const ParseEntry* rule = SelectRule(*rules_, address);
    if (rule == nullptr) return std::string(address);
    ExtractValues(*rule, address, values_);
    ExpandTemplate(rule->DisplayNameTemplate, *rule, values_, address, newDisplayName_);
    std::string result;
    ExpandTemplate(rule->EmailTemplate, *rule, values_, address, result);
    values_.clear();
    return result;
}

}  // namespace orvantis
