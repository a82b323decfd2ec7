#pragma once

#include <filesystem>
#include <string>

#include "cli/streams.h"

namespace orvantis::cli {

// Whether the instruction file the user named can be read; when not, says so on err, so that
// the command ends with kExitUsage.
[[nodiscard]] bool CanOpenInstructionFile(const std::string& file, const Streams& streams);

// Tells on err, one line each, what in the instruction file is almost surely a mistake
// (CheckInstructionFile): "orvantis-cli: warning: FILE:LINE: ..."; true when there was any.
bool WarnOfMistakes(const std::filesystem::path& file, const Streams& streams);

}  // namespace orvantis::cli
