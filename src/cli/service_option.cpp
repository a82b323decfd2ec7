#include "service_option.h"

#include "service/session_factory.h"

namespace orvantis::cli {

ServiceOption::ServiceOption(CLI::App& command) {
    auto* service = command.add_option(
        "--service", service_,
        "Service address (default: $ORVANTIS_SERVICE, else ole on Windows and local "
        "elsewhere):\n" +
            ServiceAddressHelp());
    command.add_option("--account", account_, "Account folder, the same as --service local:DIR")
        ->excludes(service);
}

std::string ServiceOption::Address() const {
    if (!account_.empty()) return "local:" + account_;
    if (!service_.empty()) return service_;
    return ConfiguredServiceAddress();
}

}  // namespace orvantis::cli
