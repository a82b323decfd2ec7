#include "session_factory.h"

#include "base/environment.h"
#include "base/path_text.h"
#include "service/local/local_session.h"
#include "service/platform_backends.h"
#include "service/service_error.h"

namespace orvantis {

std::string ConfiguredServiceAddress() {
    const std::string address = EnvironmentVariable(kServiceVariable);
    return !address.empty() ? address : std::string(DefaultServiceAddress());
}

namespace {

std::shared_ptr<Session> CreateLocal(std::optional<std::string_view> folder) {
    if (!folder) return local::CreateLocalSession(DefaultAccountFolder(), true);
    return local::CreateLocalSession(Utf8Path(*folder), false);
}

constexpr Backend kLocal{"local", CreateLocal};

}  // namespace

std::shared_ptr<Session> CreateSession(const std::string& address) {
    const auto colon = address.find(':');
    const std::string_view scheme = std::string_view(address).substr(0, colon);
    std::optional<std::string_view> rest;
    if (colon != std::string::npos) rest = std::string_view(address).substr(colon + 1);
    const auto matches = [&](const Backend& backend) {
        return backend.scheme == scheme && (!rest || !rest->empty());
    };
    if (matches(kLocal)) return kLocal.create(rest);
    for (const Backend& backend : PlatformBackends()) {
        if (matches(backend)) return backend.create(rest);
    }
    throw ServiceError("Unknown address book service: " + address);
}

}  // namespace orvantis
