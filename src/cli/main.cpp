#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "cli/cli_app.h"

namespace {

// The rows of the terminal that standard output and standard error both go to, else 0.
int SharedTerminalRows() {
    struct stat out {};
    struct stat err {};
    struct winsize size {};
    if (::isatty(STDOUT_FILENO) != 1 || ::isatty(STDERR_FILENO) != 1) return 0;
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0) return 0;
    if (out.st_rdev != err.st_rdev) return 0;
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_row;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return orvantis::cli::RunCli(
        args, {std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1,
               ::isatty(STDERR_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1, SharedTerminalRows()});
}
