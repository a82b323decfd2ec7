#include <unistd.h>

#include <iostream>

#include "cli/cli_app.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return orvantis::cli::RunCli(args,
                                 {std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1,
                                  ::isatty(STDERR_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1});
}
