#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/service_option.h"

namespace orvantis::cli {

// orvantis-cli run: one processing run from the terminal, with the same code as the window.
class RunCommand : public Command {
  public:
    [[nodiscard]] const char* Name() const override { return "run"; }
    [[nodiscard]] const char* Summary() const override {
        return "Rewrite the address books: one processing run";
    }
    void Declare(CommandOptions& options) override;
    [[nodiscard]] int Run(const Streams& streams) const override;

  private:
    ServiceOption service_;
    std::string rules_;
    std::vector<std::string> books_;
    std::string log_;
    bool prompt_ = false;
    bool dryRun_ = false;
    bool dropKept_ = false;
    bool diff_ = false;
    std::optional<int> keepBackups_;
};

}  // namespace orvantis::cli
