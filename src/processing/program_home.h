#pragma once

#include <filesystem>

namespace orvantis {

// The folder that holds the default instruction file and the run log: $ORVANTIS_HOME, else
// $XDG_CONFIG_HOME/orvantis, else ~/.config/orvantis. Created when missing (a failure to
// create it is left for the first file operation to report).
[[nodiscard]] std::filesystem::path ProgramHome();

inline constexpr const char* kDefaultRulesFileName = "ORVANTIS.SRI";
inline constexpr const char* kLogFileName = "ORVANTIS.LOG";

}  // namespace orvantis
