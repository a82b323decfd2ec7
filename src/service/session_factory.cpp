#include "session_factory.h"

#include <cstdlib>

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

std::shared_ptr<Session> CreateSession(const std::string& address) {
    constexpr std::string_view kLocal = "local";
    if (address == kLocal) return local::CreateLocalSession(DefaultAccountFolder(), true);
    if (address.starts_with("local:") && address.size() > kLocal.size() + 1) {
        return local::CreateLocalSession(address.substr(kLocal.size() + 1), false);
    }
    throw ServiceError("Unknown address book service: " + address);
}

}  // namespace orvantis
