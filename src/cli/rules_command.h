#pragma once

#include <string>

#include "cli/command.h"

namespace orvantis::cli {

// orvantis-cli rules [--json] [--strict] FILE: how an instruction file is read, rule by rule,
// in the order the rules are tried, with what in it is almost surely a mistake on standard
// error (--strict: such a file fails).
class RulesCommand : public Command {
  public:
    [[nodiscard]] const char* Name() const override { return "rules"; }
    [[nodiscard]] const char* Summary() const override {
        return "Show how an instruction file is read, in the order its rules are tried";
    }
    void Declare(CommandOptions& options) override;
    [[nodiscard]] int Run(const Streams& streams) const override;

  private:
    std::string file_;
    bool json_ = false;
    bool strict_ = false;
};

}  // namespace orvantis::cli
