#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

// What orvantis-cli did with args, run in this process with input as its standard input.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

inline CliResult InvokeCli(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = orvantis::cli::RunCli(args, {in, out, err});
    return {status, out.str(), err.str()};
}
