#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "service/carddav/url.h"

namespace orvantis::carddav {

struct HttpRequest {
    std::string method;
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    std::string etag;  // the ETag header, quotes and all; empty when none
};

// Who the requests are sent as: a user name and a password (both may be empty; without a
// password, the one ~/.netrc holds for the host is used).
struct Credentials {
    std::string user;
    std::string password;
};

// HTTP over libcurl for a whole session: its handles, and so their connections, are kept
// alive where the server allows. TLS certificates are always verified. The password goes only over
// https, or to a loopback address, and never to another host that a redirect leads to.
// Transport failures (no host, refused, timeout, a redirect loop, TLS) throw ServiceError
// naming the URL without its user part; HTTP statuses are the caller's to judge.
class HttpSession {
  public:
    explicit HttpSession(Credentials credentials);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    HttpResponse Send(const HttpRequest& request);
    // Sends the requests over up to `connections` connections at once and gives the responses
    // in the order of the requests. After a transport failure no request is started and the
    // failure is thrown once those under way have ended.
    std::vector<HttpResponse> SendAll(const std::vector<HttpRequest>& requests,
                                      std::size_t connections);

  private:
    struct Handle;
    // A request's header lines, as libcurl holds them.
    struct HeaderList {
        curl_slist* list = nullptr;
        HeaderList() = default;
        HeaderList(HeaderList&& other) noexcept : list(std::exchange(other.list, nullptr)) {}
        HeaderList& operator=(HeaderList&& other) noexcept;
        ~HeaderList();
        void Add(const std::string& header);
    };
    // Sets the options of request, and of where its response goes, on a reset handle.
    void Prepare(CURL* curl, const HttpRequest& request, HttpResponse& response,
                 HeaderList& headers) const;

    std::unique_ptr<Handle> handle_;
    Credentials credentials_;
};

}  // namespace orvantis::carddav
