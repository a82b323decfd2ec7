/*
 * Reads an instruction file's bytes once and gives them both to the rule loader and to the checks;
 * an absent file yields the default result, with found still false.
 */
#include "rules/instruction_file.h"

#include "base/whole_file.h"
#include "rules/profile_file.h"

namespace orvantis {

InstructionFile ReadInstructionFile(const std::filesystem::path& path) {
    InstructionFile file;
    const auto bytes = ReadWholeFileIfPresent(path, ProfileFile::kMaxFileSize);
    if (!bytes) return file;
    file.found = true;
    LoadRules(ProfileFile::Parse(*bytes), file.rules);
    file.warnings = CheckInstructionText(*bytes);
    return file;
}

}  // namespace orvantis
