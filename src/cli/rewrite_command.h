#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace orvantis::cli {

// orvantis-cli rewrite [--json] FILE [ADDRESS...]: rewrites each address in turn with one
// rewriter, so the display name carries over as in a processing run. Without addresses on
// the command line they come from standard input, one per line.
class RewriteCommand : public Command {
  public:
    [[nodiscard]] const char* Name() const override { return "rewrite"; }
    [[nodiscard]] const char* Summary() const override {
        return "Rewrite addresses by an instruction file";
    }
    void Declare(CommandOptions& options) override;
    [[nodiscard]] int Run(const Streams& streams) const override;

  private:
    std::string file_;
    std::vector<std::string> addresses_;
    bool json_ = false;
};

}  // namespace orvantis::cli
