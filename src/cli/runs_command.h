#pragma once

#include "cli/command.h"

namespace orvantis::cli {

// orvantis-cli runs: the recorded runs that changed books, newest first, one a line: its ID,
// its service, the books it wrote, and whether it was undone.
class RunsCommand : public Command {
  public:
    [[nodiscard]] const char* Name() const override { return "runs"; }
    [[nodiscard]] const char* Summary() const override {
        return "List the recorded runs that changed books, newest first (the IDs that undo --run "
               "takes)";
    }
    void Declare(CommandOptions& options) override;
    [[nodiscard]] int Run(const Streams& streams) const override;
};

}  // namespace orvantis::cli
