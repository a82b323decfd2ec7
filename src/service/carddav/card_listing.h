#pragma once

#include <optional>
#include <string>
#include <vector>

#include "service/carddav/http_session.h"

namespace orvantis::carddav {

// A card of an address-book collection as the server holds it.
struct ListedCard {
    std::string url;
    std::string etag;
    std::string text;  // byte for byte as the server sent it
};

// The GET of the card at url, in the vCard version given ("4.0", as RFC 6352 5.1.1's Accept
// asks), or as the server keeps it when version is empty.
[[nodiscard]] HttpRequest CardRead(const std::string& url, const std::string& version);

// Every card of the collection at url (ending with "/"), in version as CardRead: one REPORT,
// or, where the server lacks REPORT, a PROPFIND and a GET for each card. name is the book's,
// for messages. Throws ServiceError when the server refuses.
[[nodiscard]] std::vector<ListedCard> ListCards(HttpSession& http, const std::string& url,
                                                const std::string& version,
                                                const std::string& name);

// The ETag of the card at url when the server holds it as text, byte for byte (read in
// version); nothing when it does not, or cannot be read.
[[nodiscard]] std::optional<std::string> EtagIfHolding(HttpSession& http, const std::string& url,
                                                       const std::string& text,
                                                       const std::string& version);

}  // namespace orvantis::carddav
