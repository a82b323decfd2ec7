#include "rewrite/instruction_file.h"

#include <algorithm>
#include <tuple>

#include "base/file_error.h"
#include "base/path_text.h"
#include "base/profile_file.h"
#include "base/whole_file.h"
#include "rewrite/rule_examples.h"

namespace orvantis {

namespace {

// A mapping table may hold a row for each of an organisation's people.
constexpr std::uintmax_t kMaxTableSize = std::uintmax_t{512} * 1024 * 1024;

// Reads the table of every MAP rule, relative to the instruction file's folder; gives each
// table's file, in list order. A table that is not there, or cannot be read, is an error: a
// run without it would leave every address of it as it is.
std::vector<std::string> ReadTables(const std::filesystem::path& path, InstructionFile& file) {
    std::vector<std::string> files;
    for (ParseEntry& rule : file.rules) {
        if (rule.MatchKind != mkMap) continue;
        const std::filesystem::path table = path.parent_path() / Utf8Path(rule.MatchText);
        const auto bytes = ReadWholeFileIfPresent(table, kMaxTableSize);
        if (!bytes) {
            throw FileError("the mapping table " + PathText(table) + " of [" + rule.SectionName +
                            "] is not there");
        }
        std::vector<AddressTableWarning> warnings;
        rule.Table = AddressTable::Read(*bytes, warnings);
        for (auto& warning : warnings)
            file.warnings.push_back({warning.line, std::move(warning.text), PathText(table)});
        files.push_back(PathText(table));
    }
    return files;
}

}  // namespace

InstructionFile ReadInstructionFile(const std::filesystem::path& path) {
    InstructionFile file;
    const auto bytes = ReadWholeFileIfPresent(path, ProfileFile::kMaxFileSize);
    if (!bytes) return file;
    file.found = true;
    LoadRules(ProfileFile::Parse(*bytes), file.rules);
    file.warnings = CheckInstructionText(*bytes);
    const auto tables = ReadTables(path, file);
    for (auto& warning : CheckRuleExamples(file.rules, tables))
        file.warnings.push_back(std::move(warning));
    // The instruction file's own lines first, then each table's, each in line order.
    std::stable_sort(file.warnings.begin(), file.warnings.end(),
                     [](const RuleWarning& a, const RuleWarning& b) {
                         return std::tie(a.file, a.line) < std::tie(b.file, b.line);
                     });
    return file;
}

}  // namespace orvantis
