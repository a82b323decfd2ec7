// The service conformance suite on Windows: the local account, and the object API over OLE
// automation against the test automation server, which serves the same account folder.
#include <windows.h>

#include "conformance/conformance_suite.h"

using namespace orvantis;
using namespace orvantis::conformance;

namespace {

// The books as an account folder that the test server, registered under the ProgID
// Orvantis.TestSession, serves.
class OleBackend : public FolderBackend {
  public:
    std::shared_ptr<Session> Reopen() override {
        ::SetEnvironmentVariableW(L"ORVANTIS_TEST_OLE_ACCOUNT", Folder().wstring().c_str());
        auto session = CreateSession("ole:Orvantis.TestSession");
        session->Login();
        return session;
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Backends, Conformance,
    testing::Values(BackendFactory{"local", [] { return std::make_unique<LocalBackend>(); }},
                    BackendFactory{"ole", [] { return std::make_unique<OleBackend>(); }}),
    BackendName);
