#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/streams.h"
#include "rewrite/instruction_file.h"

namespace orvantis::cli {

// The instruction file the user named, read once; when it is missing or cannot be read, says
// so on err and gives nothing, so that the command ends with kExitUsage.
[[nodiscard]] std::optional<InstructionFile> ReadNamedInstructionFile(const std::string& file,
                                                                      const Streams& streams);

// Tells on err, one line each, what in the instruction file is almost surely a mistake:
// "orvantis-cli: warning: FILE:LINE: ..."; true when there was any.
bool WarnOfMistakes(const std::filesystem::path& file, const std::vector<RuleWarning>& warnings,
                    const Streams& streams);

}  // namespace orvantis::cli
