#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvantis {

// What in an instruction file is almost surely a mistake. The file is still read as it is
// (LoadRules); these are warnings for the user, each at its line.
struct RuleWarning {
    std::size_t line;  // from 1
    std::string text;
    std::string file{};  // the file of the line where it is not the instruction file (a table)
};

// The checks, on the file's bytes read in the reader's dialect (ProfileFile):
// - a file that is not UTF-8, read as Windows-1252;
// - a section that repeats an earlier one (its keys go to the first);
// - a key that is neither a key of a rule nor a variable definition;
// - a variable definition with an unbalanced backquote;
// - a %NAME% in EMAILADDR or DISPLAYNAME that no variable of the section gives, and a lone %
//   (either leaves the address unchanged);
// - a section with a match key but no EMAILADDR (every address it fits becomes empty; a MAP
//   table gives its own addresses);
// - a section with two match keys (only one of them is used);
// - a value longer than the reader keeps.
[[nodiscard]] std::vector<RuleWarning> CheckInstructionText(std::string_view bytes);

}  // namespace orvantis
