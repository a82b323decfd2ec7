/*
 * Gives the new address by the first rule that fits: a map rule's table row holds it ready, while
 * for other rules values cut from the address fill the templates.
 */
#include "address_rewriter.h"

#include "rewrite/rule_selection.h"
#include "rewrite/template_expansion.h"

namespace orvantis {

std::string AddressRewriter::RewriteAddress(std::string_view address) {
    const ParseEntry* rule = SelectRule(*rules_, address);
    keepsOld_ = rule != nullptr && rule->KeepOld;
    if (rule == nullptr) return std::string(address);
    if (rule->MatchKind == mkMap) {
        // Find gives a row here, as SelectRule takes a map rule only when its table holds the
        // address.
        const AddressTableRow& row = *rule->Table->Find(address);
        newDisplayName_ = row.displayName;
        return row.newAddress;
    }
    ExtractValues(*rule, address, values_);
    ExpandTemplate(rule->DisplayNameTemplate, *rule, values_, address, newDisplayName_);
    std::string result;
    // Room for the usual result, whose variables are pieces of the address: one allocation.
    result.reserve(address.size() + rule->EmailTemplate.size());
    ExpandTemplate(rule->EmailTemplate, *rule, values_, address, result);
    // The values are views into the caller's address, which may be gone after the call.
    values_.clear();
    return result;
}

}  // namespace orvantis
