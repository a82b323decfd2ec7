#pragma once

#include <cstdint>
#include <filesystem>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "address_table.h"
#include "base/profile_file.h"

namespace orvantis {

// EQUALS fits an address equal to the text; MAP fits the old addresses of a mapping table.
enum MatchKindValue : std::uint8_t {
    mkStarts = 0,
    mkEnds = 1,
    mkContains = 2,
    mkEquals = 3,
    mkMap = 4
};

// One rule: one section of the instruction file. Texts are UTF-8 bytes as read.
struct ParseEntry {
    // A section without a non-empty match key gets mkContains with an empty text, which
    // fits no address: such a rule can never rewrite every address by accident.
    std::uint8_t MatchKind = mkContains;
    std::string MatchText;
    std::string EmailTemplate;
    std::string DisplayNameTemplate;
    // Parallel lists: entry i of each belongs to the variable VarNames[i].
    std::vector<std::string> VarNames;
    std::vector<std::string> VarStarts;
    std::vector<std::string> VarEnds;
    std::vector<std::string> VarPrefixes;
    std::vector<std::string> VarSuffixes;
    std::string SectionName;            // kept for display only
    std::size_t MatchLine = 0;          // the lines of the match key and of EMAILADDR in the
    std::size_t EmailTemplateLine = 0;  // file, for what is told of them (0: none)
    // For MAP: the table, read from the file MatchText names (relative to the instruction
    // file's folder) by ReadInstructionFile; it gives the new address and display name.
    std::shared_ptr<const AddressTable> Table;
    // KEEPOLD=1 (or TRUE, YES): the old address stays on the card beside the new one, marked
    // as kept for a transition, until a run drops what was kept.
    bool KeepOld = false;
};

// Rules in the order they are tried: the file's last section first.
using RuleList = std::forward_list<ParseEntry>;

// Links the rules of the instruction file's sections in front of ruleList.
void LoadRules(const ProfileFile& file, RuleList& ruleList);

void FreeRules(RuleList& ruleList) noexcept;

}  // namespace orvantis
