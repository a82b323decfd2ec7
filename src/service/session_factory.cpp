/*
 * Turns a service address into a session by matching the text before its first colon against one
 * fixed table, whose rows also supply the help. The address comes from the environment, the
 * settings or the platform's default, and a local folder in it can be made absolute beforehand.
 * The matching row's function then gets the rest of the address and returns a session or throws
 * ServiceError.
 */
#include "session_factory.h"

#include "base/environment.h"
#include "base/path_text.h"
#include "service/local/local_session.h"
#include "service/platform_services.h"
#include "service/service_error.h"

namespace orvantis {

namespace {

constexpr std::string_view kLocalPrefix = "local:";

// The folder a local address names, absolute, so that the account's files (and a run's record
// of them) name the same files from any working folder.
std::filesystem::path AbsoluteFolder(std::string_view folder) {
    // The folder need not exist, since only its path is worked out; if that fails, the path is
    // kept as given rather than reported.
    std::error_code error;
    auto absolute = std::filesystem::absolute(Utf8Path(folder), error);
    return error ? Utf8Path(folder) : absolute;
}

std::shared_ptr<Session> CreateLocal(std::optional<std::string_view> folder,
                                     const SessionOptions& options) {
    // The flag is true for the default folder alone, the one the help describes as created on
    // first use.
    if (!folder)
        return local::CreateLocalSession(DefaultAccountFolder(), true, options.keepBackups);
    return local::CreateLocalSession(AbsoluteFolder(*folder), false, options.keepBackups);
}

std::shared_ptr<Session> CreateOleFor(std::optional<std::string_view> progId,
                                      const SessionOptions& /*options*/) {
    return CreateOle(progId);
}

std::shared_ptr<Session> CreateMemory(std::optional<std::string_view> /*rest*/,
                                      const SessionOptions& /*options*/) {
    // The row exists so that the address "memory" gets this explanation instead of the
    // unknown-service error.
    throw ServiceError(
        "The memory service holds a copy that a dry run makes of another service's books; no "
        "address names it");
}

// The initialisers are positional, so they must follow the field order of ServiceScheme.
// CreateSession does not look at platform: an ole address reaches its function everywhere, and
// that function decides what to do.
constexpr ServiceScheme kSchemes[] = {
    {"local", "local, local:DIR", "",
     "the account folder DIR of vCard files (default: the user's own, created on first use)",
     CreateLocal},
    {"carddav", "carddav:URL", "", "the address books on the CardDAV server at URL", CreateCardDav},
    {"ole", "ole:PROGID", "Windows",
     "the mail client's object API over OLE automation; PROGID is the ProgID under which the "
     "mail client registers its session object",
     CreateOleFor},
    {"memory", "", "", "a copy in memory of another service's books, for a dry run", CreateMemory},
};

}  // namespace

std::span<const ServiceScheme> ServiceSchemes() { return kSchemes; }

std::string AbsoluteServiceAddress(const std::string& address) {
    // "local" and "local:" name no folder and pass through unchanged. From the working folder
    // /work, "local:books" becomes "local:/work/books".
    if (!address.starts_with(kLocalPrefix) || address.size() == kLocalPrefix.size()) return address;
    return std::string(kLocalPrefix) +
           PathText(AbsoluteFolder(std::string_view(address).substr(kLocalPrefix.size())));
}

std::string ServiceAddressHelp() {
    std::string help;
    for (const ServiceScheme& service : kSchemes) {
        if (service.forms.empty()) continue;
        if (!help.empty()) help += "\n";
        help += "  " + std::string(service.forms) + ": " + std::string(service.help);
        if (!service.platform.empty()) help += " (" + std::string(service.platform) + " only)";
    }
    return help;
}

std::string ConfiguredServiceAddress(const std::string& chosen) {
    // An empty variable counts as unset and falls through to the settings.
    if (std::string address = EnvironmentVariable(kServiceVariable); !address.empty())
        return address;
    return !chosen.empty() ? chosen : std::string(DefaultServiceAddress());
}

std::shared_ptr<Session> CreateSession(const std::string& address, const SessionOptions& options) {
    const auto colon = address.find(':');
    const std::string_view scheme = std::string_view(address).substr(0, colon);
    std::optional<std::string_view> rest;
    // Only the first colon splits, so "local:a:b" gives the rest "a:b". The rest is a view into
    // address, valid only as long as that string.
    if (colon != std::string::npos) rest = std::string_view(address).substr(colon + 1);
    for (const ServiceScheme& service : kSchemes) {
        // "local" has no rest and matches, but "local:" has an empty one and matches no row, so a
        // create function never sees an empty rest.
        if (service.scheme == scheme && (!rest || !rest->empty()))
            return service.create(rest, options);
    }
    throw ServiceError("Unknown address book service: " + address + "; the addresses are:\n" +
                       ServiceAddressHelp());
}

}  // namespace orvantis
