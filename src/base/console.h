#pragma once

#include <string>
#include <vector>

namespace orvantis {

// What the program's standard streams are connected to.
struct ConsoleFacts {
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
    bool outputIsTerminal = false;
    // The rows of the terminal that standard output and standard error both go to, else 0.
    int sharedTerminalRows = 0;
};

// Reads the facts; where the console has a code page of its own (Windows), also sets it to
// UTF-8, the program's text.
[[nodiscard]] ConsoleFacts PrepareConsole();

// The command line's arguments after the program name, as UTF-8.
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace orvantis
