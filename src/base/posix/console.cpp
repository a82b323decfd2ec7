/*
 * Asks the system what each standard stream is connected to, and reads the window's height only
 * when output and error share a terminal.
 */
#include "base/console.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvantis {

namespace {

int SharedTerminalRows() {
    struct stat out {};
    struct stat err {};
    struct winsize size {};
    if (::isatty(STDOUT_FILENO) != 1 || ::isatty(STDERR_FILENO) != 1) return 0;
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0) return 0;
    // Two different terminals have different device numbers, and neither's height would hold for
    // both.
    if (out.st_rdev != err.st_rdev) return 0;
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_row;
}

}  // namespace

ConsoleFacts PrepareConsole() {
    return {::isatty(STDIN_FILENO) == 1, ::isatty(STDERR_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1,
            SharedTerminalRows()};
}

// Needs argc of at least 1.
std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace orvantis
