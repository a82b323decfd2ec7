#include "url.h"

#include <curl/curl.h>

#include <memory>

#include "base/text.h"
#include "service/service_error.h"

namespace orvantis::carddav {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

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

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host.starts_with("127.") || host == "[::1]";
}

}  // namespace

UrlParts PartsOf(const std::string& url) {
    const UrlHandle handle = Parsed(url);
    if (!handle) return {};
    return {Part(handle.get(), CURLUPART_SCHEME, 0), Part(handle.get(), CURLUPART_HOST, 0),
            Part(handle.get(), CURLUPART_USER, CURLU_URLDECODE),
            Part(handle.get(), CURLUPART_PASSWORD, CURLU_URLDECODE),
            Part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE)};
}

std::string ShownUrl(const std::string& url) {
    const UrlHandle handle = Parsed(url);
    if (!handle) return url;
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

bool IsPlainHttpToAnotherHost(const std::string& url) {
    const UrlParts parts = PartsOf(url);
    return AsciiEqualsIgnoreCase(parts.scheme, "http") && !IsLoopback(parts.host);
}

}  // namespace orvantis::carddav
