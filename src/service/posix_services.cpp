/*
 * Supplies the POSIX side of what differs by platform: a CardDAV session, an ole session that
 * fails at Login, and the defaults that lead to the local account folder. A carddav address
 * without a URL throws as soon as the session is asked for, while an ole address without a ProgID
 * is reported only at Login.
 */
#include <cstdlib>

#include "base/program_home.h"
#include "service/carddav/carddav_session.h"
#include "service/ole/ole_session.h"
#include "service/platform_services.h"
#include "service/service_error.h"
#include "service/unavailable_session.h"

namespace orvantis {

namespace {

std::filesystem::path DataHome() {
    // A relative or empty XDG_DATA_HOME is ignored, as its meaning would shift with the working
    // folder; without HOME the path does start at ".".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share";
}

}  // namespace

std::shared_ptr<Session> CreateCardDav(std::optional<std::string_view> url,
                                       const SessionOptions& options) {
    if (!url) throw ServiceError("The carddav service needs an address: carddav:https://...");
    // The URL is copied into a string because the view points into the caller's address text.
    return carddav::CreateCardDavSession(std::string(*url), ProgramHome(), options);
}

// The mail client's object API exists only on Windows: here its session fails to log in.
std::shared_ptr<Session> CreateOle(std::optional<std::string_view> progId) {
    if (!progId) return std::make_shared<UnavailableSession>(ole::kProgIdMissing);
    return std::make_shared<UnavailableSession>(
        "The ole service (" + std::string(*progId) +
        ") needs Windows, where the mail client's object API is installed");
}

std::string_view DefaultServiceAddress() { return "local"; }

// $XDG_DATA_HOME/orvantis/account, else ~/.local/share/orvantis/account.
std::filesystem::path DefaultAccountFolder() { return DataHome() / "orvantis" / "account"; }

}  // namespace orvantis
