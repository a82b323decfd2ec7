#include "carddav_session.h"

#include <cstdlib>

#include "service/carddav/carddav_account.h"
#include "service/service_error.h"
#include "service/vcard_book/service_handles.h"

namespace orvantis::carddav {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The user part of url ("user" of "https://user@host/"), or "".
std::string UserOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const auto hostStart = scheme + 3;
    const auto pathStart = url.find('/', hostStart);
    const auto at = url.rfind('@', pathStart == std::string::npos ? url.size() : pathStart);
    if (at == std::string::npos || at < hostStart) return {};
    return url.substr(hostStart, at - hostStart);
}

class CardDavSession : public Session {
  public:
    CardDavSession(std::string url, std::filesystem::path home)
        : url_(std::move(url)), home_(std::move(home)) {}

    void Login() override {
        if (!url_.starts_with("https://") && !url_.starts_with("http://"))
            throw ServiceError("A CardDAV address starts with https:// or http://, not " + url_);
        std::string user = UserOf(url_);
        if (user.find(':') != std::string::npos) {
            throw ServiceError(
                "A password does not belong in the address: put it in ORVANTIS_CARDDAV_PASSWORD "
                "or ~/.netrc");
        }
        if (user.empty()) user = Variable("ORVANTIS_CARDDAV_USER");
        account_ = std::make_shared<CardDavAccount>(
            ShownUrl(url_), Credentials{user, Variable("ORVANTIS_CARDDAV_PASSWORD")}, home_);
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
