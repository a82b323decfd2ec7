#include "rule_list.h"

#include <array>

#include "base/text.h"
#include "definition.h"

namespace orvantis {

namespace {

// The last of the keys in this order takes effect (so an earlier version, which knows the
// first three only, reads the same of them).
void ReadMatchKey(const ProfileFile& file, const std::string& section, ParseEntry& rule) {
    for (const std::uint8_t kind : {mkStarts, mkEnds, mkContains, mkEquals, mkMap}) {
        std::string value = file.Value(section, MatchKeyName(kind));
        if (value.empty()) continue;
        rule.MatchKind = kind;
        rule.MatchText = std::move(value);
        rule.MatchLine = file.LineOf(section, MatchKeyName(kind));
    }
}

void ReadVariables(const ProfileFile& file, const std::string& section, ParseEntry& rule) {
    rule.VarNames = file.KeyNames(section);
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
        rule.EmailTemplateLine = file.LineOf(section, "EMAILADDR");
        rule.DisplayNameTemplate = file.Value(section, "DISPLAYNAME");
        const std::string keepOld = file.Value(section, "KEEPOLD");
        rule.KeepOld = keepOld == "1" || AsciiEqualsIgnoreCase(keepOld, "TRUE") ||
                       AsciiEqualsIgnoreCase(keepOld, "YES");
        ReadVariables(file, section, rule);
    }
}

void FreeRules(RuleList& ruleList) noexcept { ruleList.clear(); }

std::string_view MatchKeyName(std::uint8_t kind) {
    static constexpr std::array<std::string_view, 5> kNames{"STARTS", "ENDS", "CONTAINS", "EQUALS",
                                                            "MAP"};
    return kNames.at(kind);
}

bool IsReservedKey(std::string_view key) {
    for (const std::string_view reserved :
         {"STARTS", "ENDS", "CONTAINS", "EQUALS", "MAP", "DISPLAYNAME", "EMAILADDR", "KEEPOLD"}) {
        if (AsciiEqualsIgnoreCase(key, reserved)) return true;
    }
    return false;
}

}  // namespace orvantis
