#include "carddav_session.h"

#include "base/environment.h"
#include "base/path_text.h"
#include "service/carddav/carddav_account.h"
#include "service/carddav/url.h"
#include "service/service_error.h"
#include "service/vcard_book/vcard_session.h"

namespace orvantis::carddav {

namespace {

// The account at url, with the user name the user gave in the window, else the one of the URL
// or the environment, and the password the user typed, else the one from the environment; an
// address that is not http(s) or that holds a password is refused.
std::shared_ptr<vcard_book::BookSet> OpenAccount(const std::string& url,
                                                 const std::filesystem::path& home,
                                                 const SessionOptions& options) {
    const UrlParts parts = PartsOf(url);
    if (parts.scheme != "https" && parts.scheme != "http")
        throw ServiceError("A CardDAV address starts with https:// or http://, not " +
                           ShownUrl(url));
    if (!parts.password.empty()) {
        throw ServiceError(
            "A password does not belong in the address: put it in ORVANTIS_CARDDAV_PASSWORD "
            "or ~/.netrc");
    }
    const std::string user = !options.user.empty() ? options.user
                             : parts.user.empty()  ? EnvironmentVariable("ORVANTIS_CARDDAV_USER")
                                                   : parts.user;
    const std::string password = !options.password.empty()
                                     ? options.password
                                     : EnvironmentVariable("ORVANTIS_CARDDAV_PASSWORD");
    return std::make_shared<CardDavAccount>(
        ShownUrl(url), Credentials{user, password, OriginOf(url)}, home, options.keepBackups);
}

}  // namespace

std::shared_ptr<Session> CreateCardDavSession(std::string url, std::filesystem::path home,
                                              const SessionOptions& options) {
    const std::string shown = ShownUrl(url);
    vcard_book::StorePlace place{
        shown,
        "No address books at " + shown + ": create one on the server or choose another address",
        PathText(home / "backup")};
    return vcard_book::CreateVCardSession(
        [url = std::move(url), home = std::move(home), options]() -> vcard_book::OpenedStore {
            return {OpenAccount(url, home, options), nullptr};
        },
        std::move(place));
}

}  // namespace orvantis::carddav
