#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/streams.h"

namespace orvantis::cli {

// orvantis-cli rules [--json] [--strict] FILE: how an instruction file is read, rule by rule,
// in the order the rules are tried, with what in it is almost surely a mistake on standard
// error (--strict: such a file fails).
class RulesCommand {
  public:
    explicit RulesCommand(CLI::App& app);
    [[nodiscard]] bool Selected() const { return command_->parsed(); }
    [[nodiscard]] int Run(const Streams& streams) const;

  private:
    CLI::App* command_;
    std::string file_;
    bool json_ = false;
    bool strict_ = false;
};

}  // namespace orvantis::cli
