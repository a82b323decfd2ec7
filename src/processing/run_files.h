#pragma once

#include "base/program_home.h"

namespace orvantis {

// The run's files in the program's home (ProgramHome).
inline constexpr const char* kDefaultRulesFileName = "ORVANTIS.SRI";
inline constexpr const char* kLogFileName = "ORVANTIS.LOG";

}  // namespace orvantis
