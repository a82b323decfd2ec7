/*
 * Takes URLs apart, rebuilds and compares them with libcurl's own parser, so that checks on
 * origins and passwords read a URL as that library does. Functions that take URL text parse it
 * afresh through Parsed and keep nothing between calls. Text that does not parse gives a null
 * handle, for which each caller has its own fallback.
 */
#include "url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "service/service_error.h"

namespace orvantis::carddav {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Null means that the text is no URL; running out of memory throws instead. With flags 0 libcurl
// guesses no scheme, so "example.org/book" is refused.
UrlHandle Parsed(const std::string& url) {
    UrlHandle handle(curl_url(), curl_url_cleanup);
    if (!handle) throw ServiceError("Out of memory for a URL");
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) handle.reset();
    return handle;
}

std::string Part(CURLU* handle, CURLUPart part, unsigned int flags) {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || value == nullptr) return {};
    std::string text = value;
    curl_free(value);
    return text;
}

bool IsLoopbackHost(const std::string& host) {
    return AsciiEqualsIgnoreCase(host, "localhost") || IsLoopbackAddress(host);
}

}  // namespace

std::string WithUser(const std::string& url, const std::string& user) {
    const UrlHandle handle = Parsed(url);
    // Encoding keeps a user such as "a@b" from ending the user part early: it becomes "a%40b".
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_USER, user.c_str(), CURLU_URLENCODE) != CURLUE_OK)
        return url;
    const std::string withUser = Part(handle.get(), CURLUPART_URL, 0);
    return withUser.empty() ? url : withUser;
}

UrlParts PartsOf(const std::string& url) {
    const UrlHandle handle = Parsed(url);
    if (!handle) return {};
    return {Part(handle.get(), CURLUPART_SCHEME, 0),
            Part(handle.get(), CURLUPART_HOST, 0),
            Part(handle.get(), CURLUPART_USER, CURLU_URLDECODE),
            Part(handle.get(), CURLUPART_PASSWORD, CURLU_URLDECODE),
            Part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE),
            Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

std::string ShownUrl(const std::string& url) {
    const UrlHandle handle = Parsed(url);
    if (!handle) {
        const auto start = url.find("//");
        if (start == std::string::npos) return url;
        // The search for "@" runs backwards from the start of the path, so one within the path is
        // ignored: "//u:p@q@h/x@y" becomes "//h/x@y".
        const auto pathStart = url.find_first_of("/?#", start + 2);
        const auto at = url.rfind('@', pathStart);
        if (at == std::string::npos || at < start) return url;
        return url.substr(0, start + 2) + url.substr(at + 1);
    }
    curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
    return Part(handle.get(), CURLUPART_URL, 0);
}

std::string ResolveUrl(const std::string& base, const std::string& href) {
    const UrlHandle handle = Parsed(base);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, href.c_str(), 0) != CURLUE_OK)
        return href;
    return Part(handle.get(), CURLUPART_URL, 0);
}

std::string EscapePathSegment(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) throw ServiceError("Out of memory for a URL");
    std::string out = escaped;
    curl_free(escaped);
    return out;
}

std::string OriginOf(const UrlParts& parts) {
    if (parts.scheme.empty()) return {};
    return AsciiUpperCopy(parts.scheme) + "://" + AsciiUpperCopy(parts.host) + ":" + parts.port;
}

std::string OriginOf(const std::string& url) { return OriginOf(PartsOf(url)); }

bool MayCarryPassword(const UrlParts& parts) {
    if (AsciiEqualsIgnoreCase(parts.scheme, "https")) return true;
    return AsciiEqualsIgnoreCase(parts.scheme, "http") && IsLoopbackHost(parts.host);
}

bool IsLoopbackAddress(const std::string& ip) {
    // A URL's IPv6 host comes in brackets, which inet_pton does not accept.
    const std::string address =
        ip.size() > 2 && ip.front() == '[' && ip.back() == ']' ? ip.substr(1, ip.size() - 2) : ip;
    unsigned char bytes[16] = {};
    if (::inet_pton(AF_INET, address.c_str(), bytes) == 1) return bytes[0] == 127;
    if (::inet_pton(AF_INET6, address.c_str(), bytes) != 1) return false;
    static constexpr unsigned char kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(bytes, bytes + 16, kLoopback6)) return true;
    return std::equal(bytes, bytes + 12, kMappedPrefix) && bytes[12] == 127;  // ::ffff:127.x
}

bool IsWithin(const std::string& url, const std::string& base) {
    const UrlParts inner = PartsOf(url);
    const UrlParts outer = PartsOf(base);
    // Text that is no URL has an empty origin, and two of those would compare equal, hence the
    // scheme test first.
    if (inner.scheme.empty() || OriginOf(inner) != OriginOf(outer)) return false;
    // The longer path excludes the collection itself, and the closing slash keeps "/book" from
    // matching "/bookshop/a".
    return inner.path.size() > outer.path.size() && inner.path.starts_with(outer.path) &&
           outer.path.ends_with('/');
}

}  // namespace orvantis::carddav
