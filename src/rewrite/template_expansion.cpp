/*
 * Fills a rule's template with the values cut from an address. ExpandTemplate clears the output
 * and lets TryExpand copy literal text and values into it; FindVariable turns each name into an
 * index that VarNames and the values share. When the expansion fails, the address replaces
 * whatever was written.
 */
#include "template_expansion.h"

#include <optional>

#include "rewrite/variable_name.h"

namespace orvantis {

namespace {

// Two passes, so that a starred name wins even when the plain one stands earlier in the list.
std::optional<std::size_t> FindVariable(const ParseEntry& rule, std::string_view name) {
    const auto& names = rule.VarNames;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string_view candidate = names[k];
        if (candidate.starts_with('*') && VariableNamesEqual(candidate.substr(1), name)) return k;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (VariableNamesEqual(names[k], name)) return k;
    }
    return std::nullopt;
}

bool TryExpand(std::string_view rest, const ParseEntry& rule, std::span<const VarValue> values,
               std::string& out) {
    while (true) {
        const auto open = rest.find('%');
        if (open == std::string_view::npos) {
            out.append(rest);
            return true;
        }
        // With "%USER%@x.org" the first round appends nothing, reads USER and appends its value;
        // the second finds no "%" and appends "@x.org".
        out.append(rest.substr(0, open));
        rest.remove_prefix(open + 1);
        const auto close = rest.find('%');
        if (close == std::string_view::npos) return false;
        if (close == 0) {
            out.push_back('%');
        } else {
            const auto index = FindVariable(rule, rest.substr(0, close));
            if (!index || *index >= values.size()) return false;
            values[*index].AppendTo(out);
        }
        rest.remove_prefix(close + 1);
    }
}

}  // namespace

void ExpandTemplate(std::string_view text, const ParseEntry& rule, std::span<const VarValue> values,
                    std::string_view address, std::string& out) {
    // The text must not be a view into out, which is emptied before the text is read.
    out.clear();
    if (!TryExpand(text, rule, values, out)) out.assign(address);
}

}  // namespace orvantis
