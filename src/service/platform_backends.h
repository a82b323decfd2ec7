#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "service/address_book_service.h"

namespace orvantis {

// A backend: its scheme, and how it makes a session from what follows "SCHEME:" (nothing
// when the address is the scheme alone).
struct Backend {
    std::string_view scheme;
    std::shared_ptr<Session> (*create)(std::optional<std::string_view> rest);
};

// What differs between the platforms the program is built for: the backends besides the local
// account, the service used when none is configured, and where the default account folder is.
[[nodiscard]] std::span<const Backend> PlatformBackends();
[[nodiscard]] std::string_view DefaultServiceAddress();
[[nodiscard]] std::filesystem::path DefaultAccountFolder();

}  // namespace orvantis
