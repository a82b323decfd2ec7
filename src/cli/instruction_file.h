#pragma once

#include <string>

#include "cli/streams.h"

namespace orvantis::cli {

// Whether the instruction file the user named can be read; when not, says so on err, so that
// the command ends with kExitUsage.
[[nodiscard]] bool CanOpenInstructionFile(const std::string& file, const Streams& streams);

}  // namespace orvantis::cli
