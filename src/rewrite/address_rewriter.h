#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rewrite/value_extraction.h"
#include "rules/rule_list.h"

namespace orvantis {

// Rewrites addresses by a rule list and owns NewDisplayName: the display name made by the
// last rewrite in which a rule fitted. The program keeps one rewriter for its whole run;
// tests and tools make their own.
class AddressRewriter {
  public:
    explicit AddressRewriter(const RuleList& rules) : rules_(&rules) {}

    // The new address: the input itself when no rule fits (NewDisplayName then stays as
    // it was), else the rule's e-mail template expanded; NewDisplayName is replaced by the
    // rule's display-name template expanded. Shows, logs and calls nothing.
    [[nodiscard]] std::string RewriteAddress(std::string_view address);

    [[nodiscard]] bool HasRules() const noexcept { return !rules_->empty(); }
    // Whether the rule of the last rewrite keeps the old address beside the new one (KEEPOLD);
    // false when no rule fitted.
    [[nodiscard]] bool KeepsOld() const noexcept { return keepsOld_; }
    [[nodiscard]] const std::string& NewDisplayName() const noexcept { return newDisplayName_; }
    void ClearNewDisplayName() noexcept { newDisplayName_.clear(); }

  private:
    const RuleList* rules_;
    std::string newDisplayName_;
    bool keepsOld_ = false;
    std::vector<VarValue> values_;  // reused between calls
};

}  // namespace orvantis
