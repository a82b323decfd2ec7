#pragma once

#include <filesystem>
#include <vector>

#include "rules/rule_checks.h"
#include "rules/rule_list.h"

namespace orvantis {

// An instruction file read once: its rules in the order they are tried, and what in it is
// almost surely a mistake, both from the same bytes.
struct InstructionFile {
    bool found = false;  // false: there is no file at the path, and so no rule
    RuleList rules;
    std::vector<RuleWarning> warnings;
};

// Reads the instruction file at path, and the mapping tables its MAP keys name (relative to its
// folder). Throws FileError naming the file when a table it names is not there, or when it or a
// table is there but
// cannot be read whole (or is larger than ProfileFile::kMaxFileSize).
[[nodiscard]] InstructionFile ReadInstructionFile(const std::filesystem::path& path);

}  // namespace orvantis
