#pragma once

#include <CLI/CLI.hpp>

#include "cli/service_option.h"
#include "cli/streams.h"

namespace orvantis::cli {

// orvantis-cli books: the account's address books with their positions, names, numbers of
// user entries and of groups, and where each is kept; as a table, or as JSON.
class BooksCommand {
  public:
    explicit BooksCommand(CLI::App& app);
    [[nodiscard]] bool Selected() const { return command_->parsed(); }
    [[nodiscard]] int Run(const Streams& streams) const;

  private:
    CLI::App* command_;
    ServiceOption service_;
    bool json_ = false;
};

}  // namespace orvantis::cli
