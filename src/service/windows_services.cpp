#include "base/program_home.h"
#include "service/ole/ole_session.h"
#include "service/platform_services.h"
#include "service/unavailable_session.h"

namespace orvantis {

// Debian has no libcurl for mingw-w64, so the Windows build has no CardDAV client.
std::shared_ptr<Session> CreateCardDav(std::optional<std::string_view> /*url*/,
                                       const SessionOptions& /*options*/) {
    return std::make_shared<UnavailableSession>(
        "The carddav service is not in the Windows build of the program");
}

std::shared_ptr<Session> CreateOle(std::optional<std::string_view> progId) {
    if (!progId) return std::make_shared<UnavailableSession>(ole::kProgIdMissing);
    return ole::CreateOleSession(std::string(*progId));
}

// As the mail client's users have it: its object API.
std::string_view DefaultServiceAddress() { return "ole"; }

// The program's home\account.
std::filesystem::path DefaultAccountFolder() { return ProgramHome() / "account"; }

}  // namespace orvantis
