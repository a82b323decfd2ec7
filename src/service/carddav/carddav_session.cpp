#include "carddav_session.h"

#include "base/environment.h"
#include "service/carddav/carddav_account.h"
#include "service/carddav/url.h"
#include "service/service_error.h"
#include "service/vcard_book/service_handles.h"

namespace orvantis::carddav {

namespace {

class CardDavSession : public Session {
  public:
    CardDavSession(std::string url, std::filesystem::path home)
        : url_(std::move(url)), home_(std::move(home)) {}

    void Login() override {
        const UrlParts parts = PartsOf(url_);
        if (parts.scheme != "https" && parts.scheme != "http")
            throw ServiceError("A CardDAV address starts with https:// or http://, not " + url_);
        if (!parts.password.empty()) {
            throw ServiceError(
                "A password does not belong in the address: put it in ORVANTIS_CARDDAV_PASSWORD "
                "or ~/.netrc");
        }
        const std::string user =
            parts.user.empty() ? EnvironmentVariable("ORVANTIS_CARDDAV_USER") : parts.user;
        account_ = std::make_shared<CardDavAccount>(
            ShownUrl(url_), Credentials{user, EnvironmentVariable("ORVANTIS_CARDDAV_PASSWORD")},
            home_);
    }
    std::shared_ptr<Account> RootAccount() override {
        if (!account_) throw ServiceError("Not logged in");
        return vcard_book::MakeAccount(account_);
    }
    std::vector<std::string> WriteBack() override {
        return account_ ? account_->WriteBack() : std::vector<std::string>();
    }

  private:
    std::string url_;
    std::filesystem::path home_;
    std::shared_ptr<CardDavAccount> account_;
};

}  // namespace

std::shared_ptr<Session> CreateCardDavSession(std::string url, std::filesystem::path home) {
    return std::make_shared<CardDavSession>(std::move(url), std::move(home));
}

}  // namespace orvantis::carddav
