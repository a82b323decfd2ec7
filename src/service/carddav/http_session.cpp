/*
 * Turns HTTP requests into libcurl transfers, one at a time or several at once, and gives back
 * status, body, ETag and location. Both ways go through Prepare, which resets an easy handle, sets
 * the limits and decides whether the request may carry credentials, and through Receive, which
 * gathers the body up to a size limit. Send follows redirects of reading methods within one origin
 * and, through SendOnce, moves the session from Basic to Digest where the server asks for it.
 * SendAll does neither and uses the scheme in force. Both share the session's handles, the first
 * one included, so calls on one session must not overlap.
 */
#include "http_session.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/environment.h"
#include "base/text.h"
#include "service/carddav/url.h"
#include "service/service_error.h"

namespace orvantis::carddav {

namespace {

constexpr long kConnectTimeoutSeconds = 10;
// A request that moves fewer than kLowSpeedBytes a second for kLowSpeedSeconds has stalled,
// also when it moves a few bytes at a time.
constexpr long kLowSpeedBytes = 1024;
constexpr long kLowSpeedSeconds = 60;
// Redirects followed for one request, so at most nine addresses are asked: the first and eight
// more. A redirect in the ninth answer makes Send throw.
constexpr long kMaxRedirects = 8;

// The ETag of the response, or "".
std::string EtagOf(CURL* curl) {
    // The header struct belongs to the handle and lasts only until its next use, so the value is
    // copied out. Index 0 takes the first ETag where an answer has several, and -1 means the last
    // request made on the handle.
    curl_header* header = nullptr;
    if (curl_easy_header(curl, "ETag", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return {};
    return header->value;
}

// Where a redirect leads, or where a 201 Created put the resource sent to url; or "".
std::string LocationOf(CURL* curl, long status, const std::string& url) {
    // libcurl works out a redirect address only for 3xx answers, so for a 201 the header is read
    // here and, as it may be relative, resolved against the address the request went to.
    if (status == 201) {
        curl_header* header = nullptr;
        if (curl_easy_header(curl, "Location", 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
            return {};
        return ResolveUrl(url, header->value);
    }
    // Already absolute, and null when the answer is no redirect. The string belongs to the handle,
    // hence the copy.
    char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    return location != nullptr ? location : "";
}

// Called once the connection of a plain http request that carries credentials stands, before
// the request goes: only a loopback address may receive them.
int OnlyToLoopback(void*, char* primaryIp, char*, int, int) {
    return IsLoopbackAddress(primaryIp) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// The methods whose redirects Send follows by itself. A redirected PUT or DELETE comes back to the
// caller with its 3xx status, so a change is not repeated at an address the caller did not choose.
bool ChangesNothing(const std::string& method) {
    return method == "GET" || method == "HEAD" || method == "PROPFIND" || method == "REPORT";
}

// 303 is left out: it points to another resource to GET, not to a new address for the same
// request, so it is returned as it came.
bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 307 || status == 308;
}

}  // namespace

HttpSession::HeaderList::~HeaderList() { curl_slist_free_all(list); }

// Swapping hands the old list to other, whose destructor frees it; neither list is leaked or freed
// twice.
HttpSession::HeaderList& HttpSession::HeaderList::operator=(HeaderList&& other) noexcept {
    std::swap(list, other.list);
    return *this;
}

// libcurl copies the text, so header may be a temporary. On failure it returns null and leaves the
// old list intact, so list is replaced only after the check and the destructor can still free it.
void HttpSession::HeaderList::Add(const std::string& header) {
    curl_slist* grown = curl_slist_append(list, header.c_str());
    if (grown == nullptr) throw ServiceError("Out of memory for an HTTP request");
    list = grown;
}

// The session's easy handles, one for each connection it has used; each keeps its connection.
struct HttpSession::Handle {
    std::vector<CURL*> easy;
    ~Handle() {
        for (CURL* curl : easy) curl_easy_cleanup(curl);
    }
    // Makes handles up to index on demand and keeps them for later calls. Growing the vector moves
    // only the pointers, so a handle given out earlier stays valid.
    CURL* Easy(std::size_t index) {
        while (easy.size() <= index) {
            CURL* curl = curl_easy_init();
            if (curl == nullptr) throw ServiceError("Cannot initialise libcurl");
            easy.push_back(curl);
        }
        return easy[index];
    }
};

// libcurl takes a short count as a failure.
std::size_t HttpSession::Receive(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto& sink = *static_cast<Transfer*>(transfer);
    const std::size_t bytes = size * count;
    // Checked before appending, so the body never grows past the limit; one that fills it exactly
    // is still taken.
    if (sink.body->size() + bytes > sink.limit) {
        sink.tooLarge = true;
        return 0;
    }
    // An exception must not travel through libcurl's C frames, so running out of memory is
    // reported like an answer over the limit.
    try {
        sink.body->append(data, bytes);
    } catch (const std::bad_alloc&) {
        sink.tooLarge = true;
        return 0;
    }
    return bytes;
}

ServiceError HttpSession::TransferError(CURL* curl, const std::string& url,
                                        const Transfer& transfer, CURLcode result) const {
    // Tested first: Receive's short count reaches here as a plain write error, whose text would
    // not tell the user about the limit.
    if (transfer.tooLarge) {
        return ServiceError("The server's answer for " + ShownUrl(url) + " is larger than " +
                            std::to_string(answerLimit_ >> 20) +
                            " MiB (ORVANTIS_CARDDAV_MAX_ANSWER_MIB sets the limit)");
    }
    // The loopback check is the only callback Prepare installs that can end a transfer with this
    // code.
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        char* ip = nullptr;
        curl_easy_getinfo(curl, CURLINFO_PRIMARY_IP, &ip);
        return ServiceError("The password is not sent over plain http to " + ShownUrl(url) +
                            ", which leads to " + (ip != nullptr ? ip : "an unknown address") +
                            ", not a loopback address: use https");
    }
    curl_off_t connected = 0;  // microseconds to the connection; 0 when none was made
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    // libcurl gives one code for a connection that took too long and for a stalled transfer. Only
    // with a connection made can it be the stall, so a connect timeout falls through to the
    // general message.
    if (result == CURLE_OPERATION_TIMEDOUT && connected > 0) {
        return ServiceError("Cannot reach " + ShownUrl(url) + ": the server sent less than " +
                            std::to_string(kLowSpeedBytes) + " bytes a second for " +
                            std::to_string(kLowSpeedSeconds) + " seconds");
    }
    return ServiceError(std::string("Cannot reach ") + ShownUrl(url) + ": " +
                        curl_easy_strerror(result));
}

namespace {

// The largest answer taken, in bytes: ORVANTIS_CARDDAV_MAX_ANSWER_MIB, else 256 MiB.
std::size_t AnswerLimit() {
    constexpr std::size_t kDefaultMib = 256;
    const std::string setting = EnvironmentVariable("ORVANTIS_CARDDAV_MAX_ANSWER_MIB");
    std::size_t mib = 0;
    // The whole setting must be a number from 1 to 1048576 (1 TiB): "64" gives 67108864 bytes,
    // while "64MB", "0" and "-1" fall back to the default.
    const auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), mib);
    if (setting.empty() || error != std::errc() || end != setting.data() + setting.size() ||
        mib == 0 || mib > (std::size_t{1} << 20))
        mib = kDefaultMib;
    return mib << 20;
}

}  // namespace

HttpSession::HttpSession(Credentials credentials)
    : handle_(std::make_unique<Handle>()),
      credentials_(std::move(credentials)),
      answerLimit_(AnswerLimit()) {
    // Runs once in the process, at the first session, and before any easy handle is made. The
    // result is kept, so after a failure later sessions throw too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) throw ServiceError("Cannot initialise libcurl");
    (void)handle_->Easy(0);
}

// Defined here, where Handle is a complete type, as the unique_ptr needs to delete it.
HttpSession::~HttpSession() = default;

// libcurl keeps pointers to the request's body, the header list and transfer, and transfer points
// into response: all of them must stay in place until the transfer has ended.
void HttpSession::Prepare(CURL* curl, const HttpRequest& request, HttpResponse& response,
                          Transfer& transfer) const {
    HeaderList& headers = transfer.headers;
    transfer.body = &response.body;
    transfer.limit = answerLimit_;
    curl_easy_reset(curl);  // options of one request do not reach the next; the connection stays
    // An empty Expect: a server that ignores 100-continue would make every upload wait.
    headers.Add("Expect:");
    for (const auto& header : request.headers) headers.Add(header);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    // The custom method only changes the word sent; the post fields attach the body. An empty PUT
    // takes this path too, so that it states a length of 0. The size is given because the body may
    // hold NUL bytes.
    if (!request.body.empty() || request.method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    // Without this libcurl would wait for a body that a HEAD answer announces but never sends.
    if (request.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // Send follows, within the origin
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // A card's address may name another server: that one gets no credentials.
    const UrlParts parts = PartsOf(request.url);
    if (OriginOf(parts) != credentials_.origin) return;
    const bool mayCarryPassword = MayCarryPassword(parts);
    if (!credentials_.user.empty() && credentials_.password.empty() && mayCarryPassword) {
        // A user name without a password: the password is ~/.netrc's for that login, which
        // libcurl looks up for a user in the URL (a user name given on its own would go with
        // an empty password instead).
        curl_easy_setopt(curl, CURLOPT_URL, WithUser(request.url, credentials_.user).c_str());
    } else if (!credentials_.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, credentials_.user.c_str());
    }
    // Thrown while preparing, before this request has opened a connection or sent a byte.
    if (!credentials_.password.empty()) {
        if (!mayCarryPassword) {
            throw ServiceError("The password is not sent over plain http to " +
                               ShownUrl(request.url) + ": use https");
        }
        curl_easy_setopt(curl, CURLOPT_PASSWORD, credentials_.password.c_str());
    } else if (mayCarryPassword) {
        curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, authentication_);
    // The address as written allowed the password, but a host name may resolve to anything, so the
    // IP actually connected to is checked as well.
    if (mayCarryPassword && !AsciiEqualsIgnoreCase(parts.scheme, "https"))
        curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, OnlyToLoopback);
}

HttpResponse HttpSession::Send(const HttpRequest& request) {
    HttpRequest current = request;
    for (long redirects = 0;; ++redirects) {
        HttpResponse response = SendOnce(current);
        if (!ChangesNothing(current.method) || !IsRedirect(response.status) ||
            response.location.empty())
            return response;
        if (redirects == kMaxRedirects)
            throw ServiceError("Too many redirects from " + ShownUrl(request.url));
        // Compared hop by hop, which keeps the whole chain on the origin of the first request.
        // Method, headers and body stay the same; only the address changes.
        if (OriginOf(response.location) != OriginOf(current.url)) {
            throw ServiceError(ShownUrl(current.url) + " is redirected to " +
                               ShownUrl(response.location) +
                               ", another server: give that address instead");
        }
        current.url = response.location;
    }
}

// Runs at most twice: the second round has Digest set, so its answer is returned whatever it is.
HttpResponse HttpSession::SendOnce(const HttpRequest& request) {
    for (;;) {
        CURL* curl = handle_->Easy(0);
        HttpResponse response;
        Transfer transfer;
        Prepare(curl, request, response, transfer);
        const CURLcode result = curl_easy_perform(curl);
        if (result != CURLE_OK) throw TransferError(curl, request.url, transfer, result);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        response.etag = EtagOf(curl);
        response.location = LocationOf(curl, response.status, request.url);
        // Basic is sent at once; a server that refuses it and offers Digest only gets Digest
        // from then on (libcurl answers its challenge), this request sent again.
        long offered = 0;
        curl_easy_getinfo(curl, CURLINFO_HTTPAUTH_AVAIL, &offered);
        // All four conditions must hold for a second try. A 401 from a server that offers Basic as
        // well means the credentials were refused, and goes back to the caller.
        if (response.status != 401 || authentication_ != CURLAUTH_BASIC ||
            (offered & CURLAUTH_DIGEST) == 0 || (offered & CURLAUTH_BASIC) != 0)
            return response;
        authentication_ = CURLAUTH_DIGEST;
    }
}

// Answers stand in the order of the requests, whatever order they finish in. A transfer that
// breaks does not throw but fills its answer's failure; an HTTP error such as 412 is an ordinary
// answer with its status.
std::vector<HttpResponse> HttpSession::SendAll(const std::vector<HttpRequest>& requests,
                                               std::size_t connections) {
    std::vector<HttpResponse> responses(requests.size());
    if (requests.empty()) return responses;
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                      curl_multi_cleanup);
    if (!multi) throw ServiceError("Cannot initialise libcurl");
    struct Slot {
        CURL* curl;
        std::size_t request = 0;
        Transfer transfer;
    };
    // All slots are made before the first starts: libcurl holds pointers to a slot and its
    // transfer, which a growing vector would move. Ten requests on 4 connections give 4 slots;
    // requests 0 to 3 start, and the first slot to finish takes request 4.
    std::vector<Slot> slots;
    for (std::size_t i = 0; i < std::min(connections, requests.size()); ++i)
        slots.push_back({handle_->Easy(i), 0, {}});
    std::size_t next = 0;
    const auto start = [&](Slot& slot) {
        slot.request = next++;
        // Frees the headers of the slot's previous request and clears its tooLarge mark, which
        // would otherwise blame the limit for a later error.
        slot.transfer = Transfer{};
        Prepare(slot.curl, requests[slot.request], responses[slot.request], slot.transfer);
        curl_easy_setopt(slot.curl, CURLOPT_PRIVATE, &slot);
        curl_multi_add_handle(multi.get(), slot.curl);
    };
    for (Slot& slot : slots) start(slot);
    std::optional<std::string> failure;
    for (int running = 1; running > 0;) {
        curl_multi_perform(multi.get(), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Slot* slot = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &slot);
            curl_multi_remove_handle(multi.get(), slot->curl);
            if (message->data.result != CURLE_OK) {
                responses[slot->request].failure =
                    TransferError(slot->curl, requests[slot->request].url, slot->transfer,
                                  message->data.result)
                        .what();
                // The first failure stops new starts, while transfers under way still run to their
                // end. If it comes when requests 0 to 5 of ten have started, those keep their own
                // results and 6 to 9 get this text.
                if (!failure) failure = responses[slot->request].failure;
            } else {
                curl_easy_getinfo(slot->curl, CURLINFO_RESPONSE_CODE,
                                  &responses[slot->request].status);
                responses[slot->request].etag = EtagOf(slot->curl);
                responses[slot->request].location = LocationOf(
                    slot->curl, responses[slot->request].status, requests[slot->request].url);
            }
            if (next < requests.size() && !failure) {
                start(*slot);
                // The count from curl_multi_perform predates the request just added; if it was 0,
                // the loop would end with that request never carried out.
                running = 1;
            }
        }
        // Sleeps until a socket is ready or a second has passed, instead of spinning.
        if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }
    // What was never started has no answer either.
    for (std::size_t i = next; i < requests.size(); ++i) responses[i].failure = *failure;
    return responses;
}

}  // namespace orvantis::carddav
