#include "session_factory.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/program_home.h"
#include "service/carddav/carddav_session.h"
#include "service/local/local_session.h"
#include "service/service_error.h"

namespace orvantis {

namespace {

std::filesystem::path DataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share";
}

}  // namespace

std::filesystem::path DefaultAccountFolder() { return DataHome() / "orvantis" / "account"; }

std::string ConfiguredServiceAddress() {
    const char* address = std::getenv(kServiceVariable);
    return address != nullptr && *address != '\0' ? address : "local";
}

namespace {

// A backend: its scheme, and how it makes a session from what follows "SCHEME:" (nothing
// when the address is the scheme alone).
struct Backend {
    std::string_view scheme;
    std::shared_ptr<Session> (*create)(std::optional<std::string_view> rest);
};

std::shared_ptr<Session> CreateLocal(std::optional<std::string_view> folder) {
    if (!folder) return local::CreateLocalSession(DefaultAccountFolder(), true);
    return local::CreateLocalSession(std::filesystem::path(*folder), false);
}

std::shared_ptr<Session> CreateCardDav(std::optional<std::string_view> url) {
    if (!url) throw ServiceError("The carddav service needs an address: carddav:https://...");
    return carddav::CreateCardDavSession(std::string(*url), ProgramHome());
}

constexpr Backend kBackends[] = {
    {"local", CreateLocal},
    {"carddav", CreateCardDav},
};

}  // namespace

std::shared_ptr<Session> CreateSession(const std::string& address) {
    const auto colon = address.find(':');
    const std::string_view scheme = std::string_view(address).substr(0, colon);
    std::optional<std::string_view> rest;
    if (colon != std::string::npos) rest = std::string_view(address).substr(colon + 1);
    for (const Backend& backend : kBackends) {
        if (backend.scheme == scheme && (!rest || !rest->empty())) return backend.create(rest);
    }
    throw ServiceError("Unknown address book service: " + address);
}

}  // namespace orvantis
