#include "carddav_account.h"

#include <algorithm>

#include "service/carddav/multistatus.h"
#include "service/carddav/server_status.h"
#include "service/service_error.h"

namespace orvantis::carddav {

namespace {

constexpr const char* kSystemBookName = "System Address Book";

// The system address book of a server account: there is none, so it is empty.
class EmptyBook : public vcard_book::StoredBook {
  public:
    EmptyBook() : cards_(kSystemBookName, true) {}
    [[nodiscard]] const std::string& Name() const override { return cards_.Name(); }
    [[nodiscard]] std::string Location() const override { return {}; }
    [[nodiscard]] vcard_book::VCardBook& Cards() override { return cards_; }

  private:
    vcard_book::VCardBook cards_;
};

// The decoded path of url, with a "/" at its end, for comparing a collection's href with it.
std::string CollectionPath(const std::string& url) {
    std::string path = PartsOf(url).path;
    if (!path.ends_with('/')) path += '/';
    return path;
}

// The last segment of a collection's path ("/u/work/" gives "work").
std::string LastSegment(std::string path) {
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

CardDavAccount::CardDavAccount(std::string url, Credentials credentials, std::filesystem::path home,
                               int keepBackups)
    : http_(std::move(credentials)),
      home_(std::move(home)),
      keepBackups_(keepBackups),
      system_(std::make_unique<EmptyBook>()) {
    if (!url.ends_with('/')) url += '/';
    const HttpResponse response =
        http_.Send({"PROPFIND",
                    url,
                    {"Depth: 1", "Content-Type: application/xml; charset=utf-8"},
                    kPropfindCollections});
    RequireSuccess(response, "list the address books", url);
    const std::string self = CollectionPath(url);
    const auto add = [&](const DavResource& resource) {
        const std::string address = ResolveUrl(url, resource.href);
        const std::string path = CollectionPath(address);
        const std::string name =
            resource.displayName.empty() ? LastSegment(path) : resource.displayName;
        books_.push_back(std::make_unique<CardDavBook>(
            http_, address.ends_with('/') ? address : address + "/", name, home_, keepBackups_));
    };
    const auto resources = ReadMultistatus(response.body, ShownUrl(url));
    const auto own = std::find_if(resources.begin(), resources.end(), [&](const auto& resource) {
        return CollectionPath(ResolveUrl(url, resource.href)) == self;
    });
    if (own != resources.end() && own->status >= 400) {
        throw ServiceError("There is no address book at " + ShownUrl(url) +
                           ": the server answered HTTP " + std::to_string(own->status) + " for it");
    }
    if (own != resources.end() && own->addressBook) {
        add(*own);  // the URL names one collection: that is the one book
    } else {
        for (const auto& resource : resources) {
            if (resource.addressBook && CollectionPath(ResolveUrl(url, resource.href)) != self)
                add(resource);
        }
    }
    std::stable_sort(books_.begin(), books_.end(),
                     [](const auto& a, const auto& b) { return a->Name() < b->Name(); });
}

UndoResult CardDavAccount::UndoWrites(const std::vector<BookWritten>& books) {
    UndoResult result;
    for (const BookWritten& book : books) {
        // Without the text a card had before, the book cannot be put back whole; deleting the
        // cards the run created would leave members that refer to nothing.
        const auto lost = std::find_if(book.cards.begin(), book.cards.end(),
                                       [](const CardWritten& card) { return card.beforeLost; });
        if (lost != book.cards.end()) {
            result.leftAlone.push_back(book.name + ": the text the card at " + ShownUrl(lost->url) +
                                       " had before that run, kept with the run's record, cannot "
                                       "be read, so no card of the book was changed");
            continue;
        }
        std::size_t leftAlone = 0;
        // Cards go back to their texts before the cards the run created are deleted, so that
        // no group on the server refers to a card that is not there at any moment.
        std::vector<const CardWritten*> order;
        for (const CardWritten& card : book.cards)
            if (!card.before.empty()) order.push_back(&card);
        for (const CardWritten& card : book.cards)
            if (card.before.empty()) order.push_back(&card);
        for (const CardWritten* written : order) {
            const CardWritten& card = *written;
            HttpRequest request;
            if (card.before.empty()) {
                request = {"DELETE", card.url, {"If-Match: " + card.etag}, {}};
            } else if (card.etag.empty()) {
                request = {"PUT", card.url, {kVCardContentType, "If-None-Match: *"}, card.before};
            } else {
                request = {
                    "PUT", card.url, {kVCardContentType, "If-Match: " + card.etag}, card.before};
            }
            const HttpResponse response = http_.Send(request);
            const bool gone = request.method == "DELETE" && response.status == 404;
            if ((response.status >= 200 && response.status < 300) || gone) continue;
            ++leftAlone;
            result.leftAlone.push_back(book.name + ", the card at " + ShownUrl(card.url) +
                                       (response.status == 412
                                            ? ": changed by another client since that run"
                                            : ": HTTP " + std::to_string(response.status)) +
                                       ", so it was left as it is");
        }
        if (leftAlone < book.cards.size()) {
            result.restored.push_back(leftAlone == 0
                                          ? book.name
                                          : book.name + " (but the " + std::to_string(leftAlone) +
                                                " cards left alone)");
        }
    }
    return result;
}

}  // namespace orvantis::carddav
