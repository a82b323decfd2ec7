#include "service/vcard_book/vcard_session.h"

#include "service/service_error.h"
#include "service/vcard_book/service_handles.h"

namespace orvantis::vcard_book {

namespace {

class VCardSession : public Session {
  public:
    explicit VCardSession(OpenStore open) : open_(std::move(open)) {}

    void Login() override {
        store_ = {};  // what the store held for an earlier login goes first
        store_ = open_();
    }
    std::shared_ptr<Account> RootAccount() override {
        if (!store_.books) throw ServiceError("Not logged in");
        return MakeAccount(store_.books);
    }
    std::vector<std::string> WriteBack() override {
        return store_.books ? store_.books->WriteBack() : std::vector<std::string>();
    }

  private:
    OpenStore open_;
    OpenedStore store_;
};

}  // namespace

std::shared_ptr<Session> CreateVCardSession(OpenStore open) {
    return std::make_shared<VCardSession>(std::move(open));
}

}  // namespace orvantis::vcard_book
