/*
 * Prints the rules of an instruction file as they were parsed, either as indented text or as one
 * JSON array. The file is read once; its warnings go to standard error and its rules to standard
 * output in list order, so the JSON stays parseable. Under --strict the warnings decide the exit
 * status, but the rules are printed in full either way.
 */
#include "rules_command.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "base/path_text.h"
#include "cli/display_text.h"
#include "cli/instruction_file.h"
#include "rules/rule_keys.h"
#include "rules/rule_list.h"

namespace orvantis::cli {

namespace {

// The five Var lists run in parallel: index i in each belongs to the same variable. The loop
// counts by VarNames, so the other four must be at least as long. PrintRule relies on the same.
nlohmann::json RuleJson(const ParseEntry& rule) {
    // Made an array at once, so that a rule without variables gives [] rather than null.
    nlohmann::json variables = nlohmann::json::array();
    for (std::size_t i = 0; i < rule.VarNames.size(); ++i) {
        variables.push_back({{"name", EscapeInvalidUtf8(rule.VarNames[i])},
                             {"start", EscapeInvalidUtf8(rule.VarStarts[i])},
                             {"end", EscapeInvalidUtf8(rule.VarEnds[i])},
                             {"prefix", EscapeInvalidUtf8(rule.VarPrefixes[i])},
                             {"suffix", EscapeInvalidUtf8(rule.VarSuffixes[i])}});
    }
    return {{"section", EscapeInvalidUtf8(rule.SectionName)},
            {"matchKind", MatchKeyName(rule.MatchKind)},
            {"matchText", EscapeInvalidUtf8(rule.MatchText)},
            {"emailTemplate", EscapeInvalidUtf8(rule.EmailTemplate)},
            {"displayNameTemplate", EscapeInvalidUtf8(rule.DisplayNameTemplate)},
            {"keepOld", rule.KeepOld},
            {"variables", std::move(variables)}};
}

void PrintRule(std::ostream& out, std::size_t position, const ParseEntry& rule) {
    out << "Rule " << position << ": [" << Quoted(rule.SectionName) << "]\n"
        << "  match        " << MatchKeyName(rule.MatchKind) << ' ' << Quoted(rule.MatchText)
        << (rule.MatchText.empty() ? "  (no match key: fits no address)" : "") << '\n'
        << "  EMAILADDR    " << Quoted(rule.EmailTemplate) << '\n'
        << "  DISPLAYNAME  " << Quoted(rule.DisplayNameTemplate) << '\n';
    // Text shows this line only when the flag is set, while RuleJson writes keepOld as true or
    // false.
    if (rule.KeepOld) out << "  KEEPOLD      the old address stays beside the new one\n";
    for (std::size_t i = 0; i < rule.VarNames.size(); ++i) {
        out << "  variable " << Quoted(rule.VarNames[i]) << ": start " << Quoted(rule.VarStarts[i])
            << ", end " << Quoted(rule.VarEnds[i]) << ", prefix " << Quoted(rule.VarPrefixes[i])
            << ", suffix " << Quoted(rule.VarSuffixes[i]) << '\n';
    }
}

}  // namespace

void RulesCommand::Declare(CommandOptions& options) {
    options.Require(options.Text("FILE", file_, "Instruction file (*.SRI)"));
    options.Flag("--json", json_, "Print one JSON array, one object per rule");
    options.Flag("--strict", strict_,
                 "Exit with status 1 when the file holds what is almost surely a mistake");
}

int RulesCommand::Run(const Streams& streams) const {
    const auto instructions = ReadNamedInstructionFile(file_, streams);
    if (!instructions) return kExitUsage;
    const RuleList& rules = instructions->rules;
    const bool warned = WarnOfMistakes(Utf8Path(file_), instructions->warnings, streams);
    // With one warning the status is 1 under --strict and 0 without it; a file that could not be
    // read has already ended with 2.
    const int status = strict_ && warned ? kExitFailed : kExitOk;
    if (json_) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& rule : rules) array.push_back(RuleJson(rule));
        streams.out << array.dump(2) << '\n';
        return status;
    }
    // Counts the rules from 1 for their headings, and still being 0 after the loop tells that the
    // list was empty.
    std::size_t position = 0;
    for (const auto& rule : rules) PrintRule(streams.out, ++position, rule);
    if (position == 0) streams.out << "No rules: every address stays unchanged.\n";
    return status;
}

}  // namespace orvantis::cli
