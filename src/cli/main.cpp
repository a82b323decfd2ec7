/*
 * Prepares the console, then hands the arguments and standard streams to RunCli, whose result
 * becomes the exit status.
 */
#include <iostream>

#include "base/console.h"
#include "cli/cli_app.h"

int main(int argc, char** argv) {
    const orvantis::ConsoleFacts console = orvantis::PrepareConsole();
    // The three flags follow the field order of Streams: input, error, output.
    return orvantis::cli::RunCli(
        orvantis::ProgramArguments(argc, argv),
        {std::cin, std::cout, std::cerr, console.inputIsTerminal, console.errorIsTerminal,
         console.outputIsTerminal, console.sharedTerminalRows});
}
