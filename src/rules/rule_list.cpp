/*
 * Turns each section of an instruction file into one rule at the front of the list. The entry is
 * linked first and then filled in place: match key, the two templates, then the remaining keys as
 * variable definitions. The reserved key names decide which keys count as variables.
 */
#include "rule_list.h"

#include <array>

#include "base/text.h"
#include "definition.h"

namespace orvantis {

namespace {

void ReadMatchKey(const ProfileFile& file, const std::string& section, ParseEntry& rule) {
    // The last non-empty key wins: with both STARTS and CONTAINS set, the rule ends as mkContains
    // with the CONTAINS text.
    for (const std::uint8_t kind : {mkStarts, mkEnds, mkContains}) {
        std::string value = file.Value(section, MatchKeyName(kind));
        if (value.empty()) continue;
        rule.MatchKind = kind;
        rule.MatchText = std::move(value);
    }
}

void ReadVariables(const ProfileFile& file, const std::string& section, ParseEntry& rule) {
    rule.VarNames = file.KeyNames(section);
    // Must come before the loop, which adds one item per remaining name to each parallel list.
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
        rule.EmailTemplate = file.Value(section, "EMAILADDR");
        rule.DisplayNameTemplate = file.Value(section, "DISPLAYNAME");
        ReadVariables(file, section, rule);
    }
}

void FreeRules(RuleList& ruleList) noexcept { ruleList.clear(); }

std::string_view MatchKeyName(std::uint8_t kind) {
    // Indexed by MatchKindValue, so the order must follow the enum; at() throws std::out_of_range
    // for a kind above 2.
    static constexpr std::array<std::string_view, 3> kNames{"STARTS", "ENDS", "CONTAINS"};
    return kNames.at(kind);
}

bool IsReservedKey(std::string_view key) {
    for (const std::string_view reserved :
         {"STARTS", "ENDS", "CONTAINS", "DISPLAYNAME", "EMAILADDR"}) {
        if (AsciiEqualsIgnoreCase(key, reserved)) return true;
    }
    return false;
}

}  // namespace orvantis
