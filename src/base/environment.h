#pragma once

#include <string>

namespace orvantis {

// The value of an environment variable as UTF-8 text (on Windows read wide, so that no
// character is lost to the narrow code page); "" when it is not set.
[[nodiscard]] std::string EnvironmentVariable(const char* name);

}  // namespace orvantis
