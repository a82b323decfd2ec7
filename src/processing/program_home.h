#pragma once

#include <filesystem>
#include <string>

namespace orvantis {

// The folder that holds the default instruction file and the run log: $ORVANTIS_HOME, else
// $XDG_CONFIG_HOME/orvantis, else ~/.config/orvantis. Created when missing (a failure to
// create it is left for the first file operation to report).
[[nodiscard]] std::filesystem::path ProgramHome();

inline constexpr const char* kDefaultRulesFileName = "ORVANTIS.SRI";

// What to tell the user when the instruction file is missing (it then holds no rules, and a
// run rewrites no address); empty when the file is there.
[[nodiscard]] std::string MissingRulesFileWarning(const std::filesystem::path& rulesFile);
inline constexpr const char* kLogFileName = "ORVANTIS.LOG";

}  // namespace orvantis
