#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "service/address_book_service.h"
#include "service/session_options.h"

namespace orvantis {

// What differs between the platforms the program is built for, given by posix_services.cpp or
// windows_services.cpp: the sessions of the services that exist on one platform only (on the
// other, a session whose Login says why it cannot work), the service used when none is
// configured, and where the default account folder is.
[[nodiscard]] std::shared_ptr<Session> CreateCardDav(std::optional<std::string_view> url,
                                                     const SessionOptions& options);
[[nodiscard]] std::shared_ptr<Session> CreateOle(std::optional<std::string_view> progId);
[[nodiscard]] std::string_view DefaultServiceAddress();
[[nodiscard]] std::filesystem::path DefaultAccountFolder();

}  // namespace orvantis
