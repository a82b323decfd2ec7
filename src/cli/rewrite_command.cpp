/*
 * Tries an instruction file on single addresses and prints what becomes of each, without opening
 * an address book. Addresses from the command line or standard input pass one by one through a
 * shared rewriter; a separate lookup in the same rule list finds which rule fitted, and the
 * reporter prints both. The rewriter keeps its display name between addresses, so their order can
 * change the output.
 */
#include "rewrite_command.h"

#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "base/email_address_check.h"
#include "base/path_text.h"
#include "cli/display_text.h"
#include "cli/instruction_file.h"
#include "rewrite/address_rewriter.h"
#include "rewrite/rule_selection.h"
#include "rules/rule_list.h"

namespace orvantis::cli {

namespace {

// Holds only a view of the rule's section name, so it must not outlive the RuleList it was found
// in.
struct AppliedRule {
    std::size_t position;  // 1-based, in the order tried
    std::string_view section;
};

// Compares pointers, not contents, so two rules with the same text stay apart: when the second of
// three is chosen, position is 2. When SelectRule gives null, no element matches and the result is
// empty.
std::optional<AppliedRule> FindAppliedRule(const RuleList& rules, std::string_view address) {
    const ParseEntry* chosen = SelectRule(rules, address);
    std::size_t position = 0;
    for (const auto& rule : rules) {
        ++position;
        if (&rule == chosen) return AppliedRule{position, rule.SectionName};
    }
    return std::nullopt;
}

class Reporter {
  public:
    Reporter(std::ostream& out, bool json) : out_(out), json_(json) {}

    // The display name is told only for an address a rule fitted: one no rule fits makes none.
    // A result that is no e-mail address is told as refused, as a run refuses to store it.
    void Report(std::string_view address, std::string_view result,
                const std::optional<AppliedRule>& rule, std::string_view newDisplayName) const {
        // An address that comes back unchanged is not refused, even when it was no e-mail address
        // to begin with.
        const bool refused = result != address && !IsEmailAddress(result);
        if (json_) {
            // dump() throws on invalid UTF-8, so the texts are escaped first. Without a rule its
            // three keys stay in the object as null.
            nlohmann::json line{{"address", EscapeInvalidUtf8(address)},
                                {"result", EscapeInvalidUtf8(result)},
                                {"rule", nullptr},
                                {"section", nullptr},
                                {"newDisplayName", nullptr},
                                {"refused", refused}};
            if (rule) {
                line["rule"] = rule->position;
                line["section"] = EscapeInvalidUtf8(rule->section);
                line["newDisplayName"] = EscapeInvalidUtf8(newDisplayName);
            }
            out_ << line.dump() << '\n';
            return;
        }
        out_ << Quoted(address) << " -> " << Quoted(result) << '\n' << "  rule: ";
        if (!rule) {
            out_ << "none\n";
            return;
        }
        out_ << rule->position << " [" << Quoted(rule->section) << "]\n"
             << "  NewDisplayName: " << Quoted(newDisplayName) << '\n';
        if (refused) out_ << "  refused: no e-mail address, so a run leaves the address as it is\n";
    }

  private:
    std::ostream& out_;
    bool json_;
};

}  // namespace

void RewriteCommand::Declare(CommandOptions& options) {
    options.Require(options.Text("FILE", file_, "Instruction file (*.SRI)"));
    options.Texts("ADDRESS", addresses_,
                  "Addresses to rewrite (default: standard input, one per line)");
    options.Flag("--json", json_, "Print one JSON object per address");
}

int RewriteCommand::Run(const Streams& streams) const {
    const auto instructions = ReadNamedInstructionFile(file_, streams);
    if (!instructions) return kExitUsage;
    const RuleList& rules = instructions->rules;
    AddressRewriter rewriter(rules);
    const Reporter reporter(streams.out, json_);
    const auto rewrite = [&](std::string_view address) {
        // Must run before NewDisplayName is read below, which would otherwise still tell of the
        // address before.
        const std::string result = rewriter.RewriteAddress(address);
        reporter.Report(address, result, FindAppliedRule(rules, address),
                        rewriter.NewDisplayName());
    };
    if (!addresses_.empty()) {
        for (const auto& address : addresses_) rewrite(address);
        return kExitOk;
    }
    for (std::string line; std::getline(streams.in, line);) {
        // getline drops only the line feed, so a CRLF file would leave a carriage return in the
        // address. An empty line is not skipped.
        if (line.ends_with('\r')) line.pop_back();
        rewrite(line);
    }
    return kExitOk;
}

}  // namespace orvantis::cli
