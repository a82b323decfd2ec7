#pragma once

#include <string>

#include "cli/command.h"

namespace orvantis::cli {

// orvantis-cli undo [--run ID]: puts the books of the last run that changed books (or of run
// ID, see runs) back from their backups, each only while it still holds exactly what that run
// wrote; a book changed since is left alone and named.
class UndoCommand : public Command {
  public:
    [[nodiscard]] const char* Name() const override { return "undo"; }
    [[nodiscard]] const char* Summary() const override {
        return "Put the books of the last run back from their backups (see runs)";
    }
    void Declare(CommandOptions& options) override;
    [[nodiscard]] int Run(const Streams& streams) const override;

  private:
    std::string run_;
};

}  // namespace orvantis::cli
