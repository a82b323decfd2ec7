#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "service/address_book_service.h"

namespace orvantis {

// The environment variable that names the service address for the window and the CLI.
inline constexpr const char* kServiceVariable = "ORVANTIS_SERVICE";

// The service address the user chose: $ORVANTIS_SERVICE, else the platform's default: "ole"
// on Windows, "local" elsewhere.
[[nodiscard]] std::string ConfiguredServiceAddress();

// Creates a session from a service address, SCHEME or SCHEME:REST, by the table of backends:
// "local" is the current user's default account folder (created empty on first login),
// "local:DIR" the account folder DIR, "carddav:URL" the address books on a CardDAV server (see
// CreateCardDavSession; not in the Windows build), "ole:PROGID" the mail client's object API
// over OLE automation under its session ProgID (see CreateOleSession; elsewhere than on
// Windows, and as "ole" without a ProgID, its Login fails). Any other address throws ServiceError. Nothing is opened before Login.
[[nodiscard]] std::shared_ptr<Session> CreateSession(const std::string& address);

}  // namespace orvantis
