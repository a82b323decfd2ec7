// The service conformance suite against the local account, a CardDAV server, and the copy
// in memory that a dry run makes.
#include "conformance/conformance_suite.h"
#include "dav_server_account.h"
#include "service/memory/memory_copy.h"

using namespace orvantis;
using namespace orvantis::conformance;

namespace {

// Books as address-book collections of a user of its own on the test Radicale server; no
// session when no server was started for the tests.
class CardDavBackend : public Backend {
  public:
    std::shared_ptr<Session> Open(const Books& books) override {
        account_ = DavServerAccount::ForTest();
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
    std::optional<DavServerAccount> account_;
};

// Books as files of an account folder, copied into memory as a dry run copies them; the next
// session reads what the last one wrote back into the copy.
class MemoryBackend : public FolderBackend {
  public:
    std::shared_ptr<Session> Open(const Books& books) override {
        Seed(books);
        auto local = CreateSession("local:" + Folder().string());
        local->Login();
        copy_ =
            memory::CopyIntoMemory(*local->RootAccount()->AddressBooks(), [](int) { return true; });
        return Reopen();
    }
    std::shared_ptr<Session> Reopen() override {
        auto session = memory::CreateMemorySession(copy_);
        session->Login();
        return session;
    }

  private:
    std::shared_ptr<memory::BookTexts> copy_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Backends, Conformance,
    testing::Values(BackendFactory{"local", [] { return std::make_unique<LocalBackend>(); }},
                    BackendFactory{"carddav", [] { return std::make_unique<CardDavBackend>(); }},
                    BackendFactory{"memory", [] { return std::make_unique<MemoryBackend>(); }}),
    BackendName);
