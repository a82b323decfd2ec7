// The service conformance suite against the local account and a CardDAV server.
#include "conformance/conformance_suite.h"
#include "radicale_account.h"

using namespace orvantis;
using namespace orvantis::conformance;

namespace {

// Books as address-book collections of a user of its own on the test Radicale server; no
// session when no server was started for the tests.
class CardDavBackend : public Backend {
  public:
    std::shared_ptr<Session> Open(const Books& books) override {
        account_ = RadicaleAccount::ForTest();
        if (!account_) return nullptr;
        for (const auto& [name, text] : books) account_->CreateBook(name, text);
        return Reopen();
    }
    std::shared_ptr<Session> Reopen() override {
        auto session = CreateSession(account_->Address());
        session->Login();
        return session;
    }

  private:
    std::optional<RadicaleAccount> account_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Backends, Conformance,
    testing::Values(BackendFactory{"local", [] { return std::make_unique<LocalBackend>(); }},
                    BackendFactory{"carddav", [] { return std::make_unique<CardDavBackend>(); }}),
    BackendName);
