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
    std::string port;  // the scheme's own when the URL gives none
};
[[nodiscard]] UrlParts PartsOf(const std::string& url);

// url without its user and password, for messages ("https://user@host/" gives
// "https://host/"); of text that is no URL, whatever stands between "//" and the last "@"
// before the path is left out, so that a password never shows.
[[nodiscard]] std::string ShownUrl(const std::string& url);

// The origin of a URL, "SCHEME://HOST:port", scheme and host upper-cased a to z so that
// origins compare as the URL standard has them, and the scheme's port when none is given;
// empty for text that is no URL.
[[nodiscard]] std::string OriginOf(const UrlParts& parts);
[[nodiscard]] std::string OriginOf(const std::string& url);

// href (a path or a whole URL, as a server writes it) taken relative to base.
[[nodiscard]] std::string ResolveUrl(const std::string& base, const std::string& href);

// Whether url is a resource within the collection at base ("http://h/book/"): the same origin,
// and a path below base's.
[[nodiscard]] bool IsWithin(const std::string& url, const std::string& base);

// url with user as its user part, percent-encoded; url as it is when it is no URL.
[[nodiscard]] std::string WithUser(const std::string& url, const std::string& user);

// text percent-encoded to stand as one segment of a URL's path.
[[nodiscard]] std::string EscapePathSegment(const std::string& text);

// Whether a password may go to url: over https, or over plain http to a host written as a
// loopback address (127.0.0.0/8 or [::1]) or "localhost". A name that merely starts like one
// ("127.example.org") is not one.
[[nodiscard]] bool MayCarryPassword(const UrlParts& parts);

// Whether ip, a numeric address as the connection reports it, is a loopback address.
[[nodiscard]] bool IsLoopbackAddress(const std::string& ip);

}  // namespace orvantis::carddav
