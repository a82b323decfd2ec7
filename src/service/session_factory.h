#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "service/address_book_service.h"

namespace orvantis {

// The environment variable that names the service address for the window and the CLI.
inline constexpr const char* kServiceVariable = "ORVANTIS_SERVICE";

// The service address the user chose: $ORVANTIS_SERVICE, else "local".
[[nodiscard]] std::string ConfiguredServiceAddress();

// Creates a session from a service address, SCHEME or SCHEME:REST, by the table of backends:
// "local" is the current user's default account folder (created empty on first login),
// "local:DIR" the account folder DIR, "carddav:URL" the address books on a CardDAV server (see
// CreateCardDavSession). Any other address throws ServiceError. Nothing is opened before
// Login.
[[nodiscard]] std::shared_ptr<Session> CreateSession(const std::string& address);

// $XDG_DATA_HOME/orvantis/account, else ~/.local/share/orvantis/account.
[[nodiscard]] std::filesystem::path DefaultAccountFolder();

}  // namespace orvantis
