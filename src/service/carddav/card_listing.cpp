/*
 * Reads vCards from a CardDAV collection over the caller's HttpSession and keeps no state between
 * calls. ListCards tries one REPORT that carries the card texts, and ListByGets does the same work
 * with a request per card when the status suggests REPORT is not served. Both paths and
 * EtagIfHolding must ask for the same vCard version if their texts are to be compared byte for
 * byte.
 */
#include "card_listing.h"

#include "service/carddav/multistatus.h"
#include "service/carddav/server_status.h"

namespace orvantis::carddav {

namespace {

const std::string kXmlType = "Content-Type: application/xml; charset=utf-8";

std::vector<ListedCard> ListByGets(HttpSession& http, const std::string& url,
                                   const std::string& version, const std::string& name) {
    const HttpResponse listing =
        http.Send({"PROPFIND", url, {"Depth: 1", kXmlType}, kPropfindEtags});
    RequireSuccess(listing, "list the cards of " + name, url);
    std::vector<ListedCard> cards;
    for (const auto& resource : ReadMultistatus(listing.body, ShownUrl(url))) {
        // A Depth 1 answer includes the collection itself, which is no card.
        if (resource.collection) continue;
        const std::string cardUrl = ResolveUrl(url, resource.href);
        HttpResponse card = http.Send(CardRead(cardUrl, version));
        // One failed GET throws and drops the cards read so far, so callers get no partial list.
        RequireSuccess(card, "read a card of " + name, cardUrl);
        // The GET's own ETag is preferred because it belongs to the body just read; the card may
        // have changed since the PROPFIND.
        cards.push_back(
            {cardUrl, card.etag.empty() ? resource.etag : card.etag, std::move(card.body)});
    }
    return cards;
}

}  // namespace

HttpRequest CardRead(const std::string& url, const std::string& version) {
    if (version.empty()) return {"GET", url, {}, {}};
    return {"GET", url, {"Accept: text/vcard; version=" + version}, {}};
}

std::vector<ListedCard> ListCards(HttpSession& http, const std::string& url,
                                  const std::string& version, const std::string& name) {
    const HttpResponse response =
        http.Send({"REPORT", url, {"Depth: 1", kXmlType}, AddressBookQuery(version)});
    // A server without the CardDAV query answers the method itself with one of these.
    if (response.status == 400 || response.status == 403 || response.status == 405 ||
        response.status == 415 || response.status == 501)
        return ListByGets(http, url, version, name);
    // Statuses outside the fallback set, such as 401 or 404, end here without trying PROPFIND.
    RequireSuccess(response, "read the address book " + name, url);
    std::vector<ListedCard> cards;
    for (auto& resource : ReadMultistatus(response.body, ShownUrl(url))) {
        // This check must precede the dereference of addressData below.
        if (!resource.addressData || resource.collection) continue;
        cards.push_back(
            {ResolveUrl(url, resource.href), resource.etag, std::move(*resource.addressData)});
    }
    return cards;
}

std::optional<std::string> EtagIfHolding(HttpSession& http, const std::string& url,
                                         const std::string& text, const std::string& version) {
    const HttpResponse read = http.Send(CardRead(url, version));
    // A 404 and a differing body give the same nullopt, so callers cannot tell them apart.
    if (read.status < 200 || read.status >= 300 || read.body != text) return std::nullopt;
    return read.etag;
}

}  // namespace orvantis::carddav
