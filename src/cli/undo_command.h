#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/streams.h"

namespace orvantis::cli {

// orvantis-cli undo [--run ID]: puts the books of the last run that changed books (or of run
// ID, see runs) back from their backups, each only while it still holds exactly what that run
// wrote; a book changed since is left alone and named.
class UndoCommand {
  public:
    explicit UndoCommand(CLI::App& app);
    [[nodiscard]] bool Selected() const { return command_->parsed(); }
    [[nodiscard]] int Run(const Streams& streams) const;

  private:
    CLI::App* command_;
    std::string run_;
};

}  // namespace orvantis::cli
