#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/streams.h"

namespace orvantis::cli {

// orvantis-cli rewrite [--json] FILE [ADDRESS...]: rewrites each address in turn with one
// rewriter, so the display name carries over as in a processing run. Without addresses on
// the command line they come from standard input, one per line.
class RewriteCommand {
  public:
    explicit RewriteCommand(CLI::App& app);
    [[nodiscard]] bool Selected() const { return command_->parsed(); }
    [[nodiscard]] int Run(const Streams& streams) const;

  private:
    CLI::App* command_;
    std::string file_;
    std::vector<std::string> addresses_;
    bool json_ = false;
};

}  // namespace orvantis::cli
