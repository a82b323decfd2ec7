#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "service/carddav/url.h"
#include "service/service_error.h"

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
    std::string etag;      // the ETag header, quotes and all; empty when none
    std::string location;  // where a redirect leads, or where a 201 Created says the resource
                           // was stored, as a whole URL; empty when none
    std::string failure;   // from SendAll: why no answer came (status 0); empty when one did
};

// Who the requests are sent as, and to which server: a user name and a password (both may be
// empty; without a password, the one ~/.netrc holds for the host is used), for the origin
// (OriginOf) of the account's URL.
struct Credentials {
    std::string user;
    std::string password;
    std::string origin;
};

// HTTP over libcurl for a whole session: its handles, and so their connections, are kept
// alive where the server allows. TLS certificates are always verified. Credentials go only to
// the credentials' origin (never to another server, not even one a card's address names), and
// a password only over https or to a loopback address: over plain http, the address that the
// connection reached is checked before each request, so a name that leads elsewhere gets none.
// Basic authentication is sent with the first request; a server that answers 401 offering
// Digest alone gets Digest for the rest of the session, where libcurl answers each request's
// challenge (one more round trip a request).
// Send follows a redirect of a request that changes nothing (GET, HEAD, PROPFIND, REPORT)
// within its origin only; a redirect to another server is an error, and a request that changes
// something is never redirected: its 3xx is its answer. Transport failures (no host, refused,
// timeout, TLS, an answer larger than the limit) throw ServiceError naming the URL without its
// user part; HTTP statuses are the caller's to judge.
class HttpSession {
  public:
    explicit HttpSession(Credentials credentials);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    HttpResponse Send(const HttpRequest& request);
    // Whether a user name or a password was given (else only ~/.netrc may hold them).
    [[nodiscard]] bool CredentialsGiven() const {
        return !credentials_.user.empty() || !credentials_.password.empty();
    }
    // Sends the requests over up to `connections` connections at once and gives the responses
    // in the order of the requests, each answer as it came. After a transport failure no
    // request is started; those that got no answer have status 0 and the failure's text.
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
    // What one transfer holds while it runs: its header lines, and where its answer goes,
    // which may grow to limit bytes.
    struct Transfer {
        HeaderList headers;
        std::string* body = nullptr;
        std::size_t limit = 0;
        bool tooLarge = false;  // the answer went past limit, or could not be held
    };
    // libcurl's write callback: appends to the transfer's body; a body that would pass its
    // limit, or that memory cannot hold, ends the transfer.
    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* transfer);
    // Sets the options of request, and of where its response goes, on a reset handle.
    void Prepare(CURL* curl, const HttpRequest& request, HttpResponse& response,
                 Transfer& transfer) const;
    // The failure of a transfer that libcurl ended with result.
    [[nodiscard]] ServiceError TransferError(CURL* curl, const std::string& url,
                                             const Transfer& transfer, CURLcode result) const;
    // Sends request once, following no redirect.
    HttpResponse SendOnce(const HttpRequest& request);

    std::unique_ptr<Handle> handle_;
    Credentials credentials_;
    std::size_t answerLimit_;  // bytes; from ORVANTIS_CARDDAV_MAX_ANSWER_MIB, else 256 MiB
    long authentication_ = CURLAUTH_BASIC;  // Digest once a server offered it alone
};

}  // namespace orvantis::carddav
