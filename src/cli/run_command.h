#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/service_option.h"
#include "cli/streams.h"

namespace orvantis::cli {

// orvantis-cli run: one processing run from the terminal, with the same code as the window.
class RunCommand {
  public:
    explicit RunCommand(CLI::App& app);
    [[nodiscard]] bool Selected() const { return command_->parsed(); }
    [[nodiscard]] int Run(const Streams& streams) const;

  private:
    CLI::App* command_;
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
