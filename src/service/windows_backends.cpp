#include "base/program_home.h"
#include "service/ole/ole_session.h"
#include "service/platform_backends.h"
#include "service/unavailable_session.h"

namespace orvantis {

namespace {

std::shared_ptr<Session> CreateOle(std::optional<std::string_view> progId) {
    if (!progId) return std::make_shared<UnavailableSession>(ole::kProgIdMissing);
    return ole::CreateOleSession(std::string(*progId));
}

constexpr Backend kBackends[] = {
    {"ole", CreateOle},
};

}  // namespace

std::span<const Backend> PlatformBackends() { return kBackends; }

// As the mail client's users have it: its object API.
std::string_view DefaultServiceAddress() { return "ole"; }

// The program's home\account.
std::filesystem::path DefaultAccountFolder() { return ProgramHome() / "account"; }

}  // namespace orvantis
