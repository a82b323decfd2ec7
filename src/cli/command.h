#pragma once

#include <memory>
#include <vector>

#include "cli/command_options.h"
#include "cli/streams.h"

namespace orvantis::cli {

// A command of orvantis-cli: its name and one-line summary (as help shows them), what it takes
// on the command line, and what it does with it.
class Command {
  public:
    virtual ~Command() = default;
    [[nodiscard]] virtual const char* Name() const = 0;
    [[nodiscard]] virtual const char* Summary() const = 0;
    // Declares the command's options; their values are filled before Run.
    virtual void Declare(CommandOptions& options) = 0;
    // The exit status (kExitOk, kExitFailed, kExitUsage, or 130 after Ctrl-C).
    [[nodiscard]] virtual int Run(const Streams& streams) const = 0;
};

// Every command, in the order help lists them.
[[nodiscard]] std::vector<std::unique_ptr<Command>> CommandTable();

}  // namespace orvantis::cli
