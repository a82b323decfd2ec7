#pragma once

#include <memory>
#include <string>

#include "service/address_book_service.h"

namespace orvantis::ole {

// Why "ole" alone cannot log in: no ProgID is built in, the user names the mail client's.
inline constexpr const char* kProgIdMissing =
    "The ole service needs the ProgID under which the mail client registers its session "
    "object: give it as --service ole:PROGID, or as ORVANTIS_SERVICE=ole:PROGID in the "
    "environment";

// A session on the automation server registered under progId, reached through IDispatch by
// late-bound calls (Windows only). OLE is initialised on the calling thread at Login, and
// uninitialised when the session and every object it gave are released. Every call stores at
// once (StoresAsItGoes), so WriteBack has nothing to do. A failing call throws ServiceError
// with the server's description of the failure, else the system's text for its error code,
// naming the member called.
[[nodiscard]] std::shared_ptr<Session> CreateOleSession(std::string progId);

}  // namespace orvantis::ole
