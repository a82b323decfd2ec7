/*
 * Settles which service a command works on and creates its session, reading the settings file
 * whenever the command line leaves the address open.
 */
#include "service_option.h"

#include "base/program_home.h"
#include "processing/program_settings.h"
#include "service/session_factory.h"

namespace orvantis::cli {

void ServiceOption::Declare(CommandOptions& options) {
    const auto service =
        options.Text("--service", service_,
                     "Service address (default: $ORVANTIS_SERVICE, else ole on Windows and local "
                     "elsewhere):\n" +
                         ServiceAddressHelp());
    options.Excludes(
        options.Text("--account", account_, "Account folder, the same as --service local:DIR"),
        service);
}

std::string ServiceOption::Address() const {
    // The folder is checked first and becomes a service address: "books" gives "local:books".
    if (!account_.empty()) return "local:" + account_;
    if (!service_.empty()) return service_;
    return ConfiguredServiceAddress(ReadProgramSettings(ProgramHome()).service);
}

std::shared_ptr<Session> ServiceOption::CreateSession(std::optional<int> keepBackups) const {
    SessionOptions options;
    // value_or evaluates its argument first, so the settings are read even when keepBackups is
    // given.
    options.keepBackups = keepBackups.value_or(ReadProgramSettings(ProgramHome()).keepBackups);
    // Qualified because the member of the same name hides the free function.
    return orvantis::CreateSession(Address(), options);
}

}  // namespace orvantis::cli
