#pragma once

#include <string>

namespace orvantis::carddav {

// A URL's parts as libcurl's URL parser reads them, decoded; empty where the URL has none,
// and all empty for text that is no URL.
struct UrlParts {
    std::string scheme;
    std::string host;
    std::string user;
    std::string password;
    std::string path;
};
[[nodiscard]] UrlParts PartsOf(const std::string& url);

// url without its user and password, for messages ("https://user@host/" gives
// "https://host/"); text that is no URL is given back as it is.
[[nodiscard]] std::string ShownUrl(const std::string& url);

// href (a path or a whole URL, as a server writes it) taken relative to base.
[[nodiscard]] std::string ResolveUrl(const std::string& base, const std::string& href);

// text percent-encoded to stand as one segment of a URL's path.
[[nodiscard]] std::string EscapePathSegment(const std::string& text);

// Whether url is http (not https) to a host that is not a loopback address.
[[nodiscard]] bool IsPlainHttpToAnotherHost(const std::string& url);

}  // namespace orvantis::carddav
