#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "service/address_book_service.h"
#include "service/session_options.h"

namespace orvantis {

// The environment variable that names the service address for the window and the CLI.
inline constexpr const char* kServiceVariable = "ORVANTIS_SERVICE";

// A service as its address names it: SCHEME, or SCHEME:REST.
struct ServiceScheme {
    std::string_view scheme;
    // How its addresses are written, for the help ("local, local:DIR"); empty for a service
    // that no address names (the program makes it itself).
    std::string_view forms;
    // Where it works: "" everywhere, else the one platform ("Windows").
    std::string_view platform;
    // One line of help.
    std::string_view help;
    // Makes a session from what follows "SCHEME:" (nothing when the address is the scheme
    // alone); a service that does not work on this platform gives a session whose Login says
    // why. Throws ServiceError for an address it cannot take.
    std::shared_ptr<Session> (*create)(std::optional<std::string_view> rest,
                                       const SessionOptions& options);
};

// Every service, in the order the help lists them: "local" is the current user's default
// account folder (created empty on first login) and "local:DIR" the account folder DIR;
// "carddav:URL" the address books on a CardDAV server (see CreateCardDavSession; not in the
// Windows build); "ole:PROGID" the mail client's object API over OLE automation under its
// session ProgID (see CreateOleSession; elsewhere than on Windows, and as "ole" without a
// ProgID, its Login fails); "memory", a copy in memory that a dry run makes (see
// CopyIntoMemory), which no address names.
[[nodiscard]] std::span<const ServiceScheme> ServiceSchemes();

// The addresses a user can give, one service a line: "  FORMS: HELP (PLATFORM only)".
[[nodiscard]] std::string ServiceAddressHelp();

// The service address the user chose: $ORVANTIS_SERVICE, else chosen (the settings file's),
// else the platform's default: "ole" on Windows, "local" elsewhere.
[[nodiscard]] std::string ConfiguredServiceAddress(const std::string& chosen);

// The address with the folder of a local account made absolute, so that it names the same
// account from any working folder; any other address as it is.
[[nodiscard]] std::string AbsoluteServiceAddress(const std::string& address);

// Creates a session from a service address by the table of services. Any other address
// throws ServiceError, naming the addresses there are. Nothing is opened before Login.
[[nodiscard]] std::shared_ptr<Session> CreateSession(const std::string& address,
                                                     const SessionOptions& options = {});

}  // namespace orvantis
