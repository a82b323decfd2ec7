#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>

namespace orvantis::cli {

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // Whether in, err and out are terminals: a terminal shows the answers typed at it, only
    // a terminal gets the progress line, and text from a book goes to a terminal with its
    // control characters escaped (ForStream).
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
    bool outputIsTerminal = false;
    // The rows of the terminal when out and err are one terminal (0 otherwise): the progress
    // line is then pinned to its last row, below the scrolling log.
    int sharedTerminalRows = 0;
};

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Writes "orvantis-cli: " and what failed on err, the way text from a book goes there
// (ForStream): a service's error can quote a card or a file name.
void ReportFailure(const Streams& streams, std::string_view what);

// True when path names a regular file this process can open for reading.
[[nodiscard]] bool IsReadableFile(const std::filesystem::path& path);

}  // namespace orvantis::cli
