/*
 * Builds one rule from each section of a parsed instruction file: the match key, the templates,
 * KEEPOLD, and a variable from every other key. LoadRules walks the sections in file order and
 * puts each rule at the front of the list, so the last section is tried first. The Table of a MAP
 * rule stays null here.
 */
#include "rule_list.h"

#include "base/text.h"
#include "definition.h"
#include "rule_keys.h"

namespace orvantis {

namespace {

// The last of the match keys given takes effect (rule_keys.h).
void ReadMatchKey(const ProfileFile& file, const std::string& section, ParseEntry& rule) {
    for (const std::uint8_t kind : {mkStarts, mkEnds, mkContains, mkEquals, mkMap}) {
        std::string value = file.Value(section, MatchKeyName(kind));
        // An empty value does not displace an earlier key: STARTS=abc followed by EQUALS= stays a
        // STARTS rule.
        if (value.empty()) continue;
        rule.MatchKind = kind;
        rule.MatchText = std::move(value);
        rule.MatchLine = file.LineOf(section, MatchKeyName(kind));
    }
}

void ReadVariables(const ProfileFile& file, const std::string& section, ParseEntry& rule) {
    rule.VarNames = file.KeyNames(section);
    // Reserved keys go before the loop, which then adds one item to each list per name and so
    // keeps the lists parallel.
    std::erase_if(rule.VarNames, [](const std::string& key) { return IsReservedKey(key); });
    for (const auto& name : rule.VarNames) {
        VariableDefinition definition = ReadDefinition(file.Value(section, name));
        rule.VarStarts.push_back(std::move(definition.startMarker));
        rule.VarEnds.push_back(std::move(definition.endMarker));
        rule.VarPrefixes.push_back(std::move(definition.prefix));
        rule.VarSuffixes.push_back(std::move(definition.suffix));
    }
}

}  // namespace

void LoadRules(const ProfileFile& file, RuleList& ruleList) {
    for (const auto& section : file.SectionNames()) {
        ParseEntry& rule = ruleList.emplace_front();
        rule.SectionName = section;
        ReadMatchKey(file, section, rule);
        rule.EmailTemplate = file.Value(section, kEmailKey);
        rule.EmailTemplateLine = file.LineOf(section, kEmailKey);
        rule.DisplayNameTemplate = file.Value(section, kDisplayNameKey);
        const std::string keepOld = file.Value(section, kKeepOldKey);
        // Any other value, such as "on", or a missing key leaves KeepOld false.
        rule.KeepOld = keepOld == "1" || AsciiEqualsIgnoreCase(keepOld, "TRUE") ||
                       AsciiEqualsIgnoreCase(keepOld, "YES");
        ReadVariables(file, section, rule);
    }
}

void FreeRules(RuleList& ruleList) noexcept { ruleList.clear(); }

}  // namespace orvantis
