#pragma once

#include <string>

// How the test server answers, chosen by %ORVANTIS_TEST_OLE_MODE% (a comma-separated list of
// the names below) when a session is made: each mode answers as some automation server might,
// where the plain server answers as the client would like.
namespace orvantis::test_server {

struct ServerModes {
    // add-gives-nothing, add-gives-flag: Add answers VT_EMPTY, or VT_BOOL true.
    bool addGivesNothing = false;
    bool addGivesFlag = false;
    // objects-by-reference: objects as VT_DISPATCH|VT_BYREF, every other answer as a VARIANT
    // behind VT_VARIANT|VT_BYREF. objects-as-unknown: objects as VT_UNKNOWN.
    bool objectsByReference = false;
    bool objectsAsUnknown = false;
    // integers-as-short, integers-as-text: counts and kinds as VT_I2, or as VT_BSTR.
    bool integersAsShort = false;
    bool integersAsText = false;
    // reads-as-property-get: Item and Find are property gets, which refuse a method call.
    bool readsAsPropertyGet = false;
    // live-members: a group's Members follow every change, as it is made.
    bool liveMembers = false;
    // deferred-exception: the EXCEPINFO of a failure is filled in only when the caller asks.
    // exception-code: it has wCode 1001 and no description.
    bool deferredException = false;
    bool exceptionCode = false;
    // busy:N: the first N calls of each member are answered RPC_E_SERVERCALL_RETRYLATER.
    int busyCalls = 0;
};

// The modes the environment asks for; throws std::invalid_argument for a name it does not know.
[[nodiscard]] ServerModes ReadServerModes(const std::string& list);

// The modes of the session made last.
[[nodiscard]] const ServerModes& CurrentModes();
void SetCurrentModes(const ServerModes& modes);

}  // namespace orvantis::test_server
