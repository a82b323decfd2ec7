// The service conformance suite on Windows: the local account, and the object API over OLE
// automation against the test automation server, which serves the same account folder.
#include <windows.h>

#include "conformance/conformance_suite.h"

using namespace orvantis;
using namespace orvantis::conformance;

namespace {

// The books as an account folder that the test server, registered under the ProgID
// Orvantis.TestSession, serves, answering in the given modes (tests/ole_server/server_modes.h).
class OleBackend : public FolderBackend {
  public:
    explicit OleBackend(const wchar_t* modes) : modes_(modes) {}
    std::shared_ptr<Session> Reopen() override {
        ::SetEnvironmentVariableW(L"ORVANTIS_TEST_OLE_ACCOUNT", Folder().wstring().c_str());
        ::SetEnvironmentVariableW(L"ORVANTIS_TEST_OLE_MODE", modes_);
        auto session = CreateSession("ole:Orvantis.TestSession");
        session->Login();
        return session;
    }

  private:
    const wchar_t* modes_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Backends, Conformance,
    testing::Values(BackendFactory{"local", [] { return std::make_unique<LocalBackend>(); }},
                    BackendFactory{"ole", [] { return std::make_unique<OleBackend>(L"plain"); }},
                    // A server whose collections follow every change, whose Item and Find are
                    // property gets, which gives objects as IUnknown, integers as text, and
                    // nothing from Add.
                    BackendFactory{"ole_other_answers",
                                   [] {
                                       return std::make_unique<OleBackend>(
                                           L"live-members,reads-as-property-get,"
                                           L"objects-as-unknown,integers-as-text,"
                                           L"add-gives-nothing");
                                   }}),
    BackendName);
