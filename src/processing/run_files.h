#pragma once

#include <filesystem>
#include <string>

#include "base/program_home.h"

namespace orvantis {

// The run's files in the program's home (ProgramHome).
inline constexpr const char* kDefaultRulesFileName = "ORVANTIS.SRI";
inline constexpr const char* kLogFileName = "ORVANTIS.LOG";

// What to tell the user when the instruction file is missing (it then holds no rules, and a
// run rewrites no address); empty when the file is there.
[[nodiscard]] std::string MissingRulesFileWarning(const std::filesystem::path& rulesFile);

}  // namespace orvantis
