#pragma once

#include "cli/command.h"
#include "cli/service_option.h"

namespace orvantis::cli {

// orvantis-cli books: the account's address books with their positions, names, numbers of
// user entries and of groups, and where each is kept; as a table, or as JSON.
class BooksCommand : public Command {
  public:
    [[nodiscard]] const char* Name() const override { return "books"; }
    [[nodiscard]] const char* Summary() const override {
        return "List the account's address books";
    }
    void Declare(CommandOptions& options) override;
    [[nodiscard]] int Run(const Streams& streams) const override;

  private:
    ServiceOption service_;
    bool json_ = false;
};

}  // namespace orvantis::cli
