#include "carddav_session.h"

#include "base/environment.h"
#include "service/carddav/carddav_account.h"
#include "service/carddav/url.h"
#include "service/service_error.h"
#include "service/vcard_book/vcard_session.h"

namespace orvantis::carddav {

namespace {

// The account at url, with the user from the URL or the environment and the password from the
// environment; an address that is not http(s) or that holds a password is refused.
std::shared_ptr<vcard_book::BookSet> OpenAccount(const std::string& url,
                                                 const std::filesystem::path& home) {
    const UrlParts parts = PartsOf(url);
    if (parts.scheme != "https" && parts.scheme != "http")
        throw ServiceError("A CardDAV address starts with https:// or http://, not " +
                           ShownUrl(url));
    if (!parts.password.empty()) {
        throw ServiceError(
            "A password does not belong in the address: put it in ORVANTIS_CARDDAV_PASSWORD "
            "or ~/.netrc");
    }
    const std::string user =
        parts.user.empty() ? EnvironmentVariable("ORVANTIS_CARDDAV_USER") : parts.user;
    return std::make_shared<CardDavAccount>(
        ShownUrl(url),
        Credentials{user, EnvironmentVariable("ORVANTIS_CARDDAV_PASSWORD"), OriginOf(url)}, home);
}

}  // namespace

std::shared_ptr<Session> CreateCardDavSession(std::string url, std::filesystem::path home) {
    return vcard_book::CreateVCardSession(
        [url = std::move(url), home = std::move(home)]() -> vcard_book::OpenedStore {
            return {OpenAccount(url, home), nullptr};
        });
}

}  // namespace orvantis::carddav
