#include "local_session.h"

#include "service/local/account_lock.h"
#include "service/local/local_account.h"
#include "service/service_error.h"
#include "service/vcard_book/service_handles.h"

namespace orvantis::local {

namespace {

class LocalSession : public Session {
  public:
    LocalSession(std::filesystem::path folder, bool createFolder,
                 LocalBook::BeforeReplace beforeReplace)
        : folder_(std::move(folder)),
          createFolder_(createFolder),
          beforeReplace_(std::move(beforeReplace)) {}

    void Login() override {
        if (createFolder_) {
            std::error_code error;
            std::filesystem::create_directories(folder_, error);
        }
        // Held until the session ends, and taken before anything is read.
        lock_.emplace(folder_);
        account_ = std::make_shared<LocalAccount>(folder_, beforeReplace_);
    }
    std::shared_ptr<Account> RootAccount() override { return vcard_book::MakeAccount(LoggedIn()); }
    std::vector<std::string> WriteBack() override {
        return account_ ? account_->WriteBack() : std::vector<std::string>();
    }

  private:
    std::shared_ptr<LocalAccount> LoggedIn() const {
        if (!account_) throw ServiceError("Not logged in");
        return account_;
    }

    std::filesystem::path folder_;
    bool createFolder_;
    LocalBook::BeforeReplace beforeReplace_;
    std::optional<AccountLock> lock_;
    std::shared_ptr<LocalAccount> account_;
};

}  // namespace

std::shared_ptr<Session> CreateLocalSession(std::filesystem::path folder, bool createFolder,
                                            LocalBook::BeforeReplace beforeReplace) {
    return std::make_shared<LocalSession>(std::move(folder), createFolder,
                                          std::move(beforeReplace));
}

}  // namespace orvantis::local
