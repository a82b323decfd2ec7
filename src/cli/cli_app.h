#pragma once

#include <string>
#include <vector>

#include "cli/streams.h"

namespace orvantis::cli {

// Runs orvantis-cli with args (without the program name) and returns its exit status.
[[nodiscard]] int RunCli(const std::vector<std::string>& args, const Streams& streams);

}  // namespace orvantis::cli
