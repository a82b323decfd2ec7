#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/command_options.h"
#include "service/address_book_service.h"

namespace orvantis::cli {

// --service S | --account DIR, with ORVANTIS_SERVICE, the settings file's choice (the window's
// chooser) and then the default account behind them.
class ServiceOption {
  public:
    void Declare(CommandOptions& options);
    // The service address to create a session from.
    [[nodiscard]] std::string Address() const;
    // A session on that service that keeps keepBackups backups of each book (--keep-backups),
    // else as many as the settings file says.
    [[nodiscard]] std::shared_ptr<Session> CreateSession(
        std::optional<int> keepBackups = std::nullopt) const;

  private:
    std::string service_;
    std::string account_;
};

}  // namespace orvantis::cli
