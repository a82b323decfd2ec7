#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace orvantis::cli {

// --service S | --account DIR, with ORVANTIS_SERVICE and then the default account behind them.
class ServiceOption {
  public:
    explicit ServiceOption(CLI::App& command);
    // The service address to create a session from.
    [[nodiscard]] std::string Address() const;

  private:
    std::string service_;
    std::string account_;
};

}  // namespace orvantis::cli
