#pragma once

#include <CLI/CLI.hpp>

#include "cli/streams.h"

namespace orvantis::cli {

// orvantis-cli runs: the recorded runs that changed books, newest first, one a line: its ID,
// its service, the books it wrote, and whether it was undone.
class RunsCommand {
  public:
    explicit RunsCommand(CLI::App& app);
    [[nodiscard]] bool Selected() const { return command_->parsed(); }
    [[nodiscard]] int Run(const Streams& streams) const;

  private:
    CLI::App* command_;
};

}  // namespace orvantis::cli
