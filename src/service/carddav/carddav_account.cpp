#include "carddav_account.h"

#include <algorithm>

#include "base/checksum.h"
#include "base/text.h"
#include "base/text_arena.h"
#include "service/carddav/card_listing.h"
#include "service/carddav/multistatus.h"
#include "service/carddav/server_status.h"
#include "service/service_error.h"
#include "service/vcard/document.h"
#include "service/vcard_book/card.h"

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

// The key of the UID of a card's text (vcard_book::UidKey); empty when it has none, or is not
// one card.
std::string UidKeyOf(const std::string& text) {
    vcard::SplitDocument document;
    vcard::SplitError error{};
    if (!vcard::Split(text, document, error) || document.cards.size() != 1) return {};
    vcard_book::Card card;
    card.lines = document.cards.front().lines;
    TextArena decoded;
    vcard_book::ReadCardFields(card, decoded);
    return std::string(vcard_book::UidKey(card.uid));
}

// The decoded path of url, with a "/" at its end, for comparing a collection's href with it.
std::string CollectionPath(const std::string& url) {
    std::string path = PartsOf(url).path;
    if (!path.ends_with('/')) path += '/';
    return path;
}

std::string WithSlash(std::string url) {
    if (!url.ends_with('/')) url += '/';
    return url;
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
    url = WithSlash(std::move(url));
    location_ = url;
    bool collection = false;
    std::string failure;  // the server's address may serve no WebDAV: its home may
    if (ListBooks(url, collection, &failure) > 0) {
        SortBooks();
        return;
    }
    // No address book at the URL itself: it may be the server's address, or the user's.
    std::vector<std::string> tried{ShownUrl(url)};
    const auto found = FindHome(url, tried);
    if (found && *found != url) {
        location_ = *found;
        ListBooks(*found, collection);
        SortBooks();
        return;
    }
    if (found || (collection && failure.empty())) return;  // a home without address books yet
    std::string text = "No address book at " + ShownUrl(url) + ": tried " + ListInWords(tried) +
                       ", for the user's principal and address book home";
    if (!failure.empty()) text += "; " + failure;
    throw ServiceError(text);
}

std::size_t CardDavAccount::ListBooks(const std::string& url, bool& collection,
                                      std::string* failure) {
    const HttpResponse response =
        http_.Send({"PROPFIND",
                    url,
                    {"Depth: 1", "Content-Type: application/xml; charset=utf-8"},
                    kPropfindCollections});
    const long status = response.status;
    if (failure != nullptr && (status == 400 || status == 404 || status == 405 || status == 501)) {
        try {
            RequireSuccess(response, "list the address books", url);
        } catch (const ServiceError& error) {
            *failure = error.what();
        }
        return 0;
    }
    if (http_.CredentialsGiven()) {
        RequireSuccess(response, "list the address books", url);
    } else {
        RequireSuccessWithoutLogin(response, "list the address books", url);
    }
    const std::string self = CollectionPath(url);
    const std::size_t before = books_.size();
    const auto add = [&](const DavResource& resource) {
        const std::string address = ResolveUrl(url, resource.href);
        const std::string path = CollectionPath(address);
        const std::string name =
            resource.displayName.empty() ? LastSegment(path) : resource.displayName;
        books_.push_back(std::make_unique<CardDavBook>(http_, WithSlash(address), name,
                                                       resource.servesVCard4 ? "4.0" : "", home_,
                                                       keepBackups_));
    };
    const auto resources = ReadMultistatus(response.body, ShownUrl(url));
    const auto own = std::find_if(resources.begin(), resources.end(), [&](const auto& resource) {
        return CollectionPath(ResolveUrl(url, resource.href)) == self;
    });
    if (own != resources.end() && own->status >= 400) {
        throw ServiceError("There is no address book at " + ShownUrl(url) +
                           ": the server answered HTTP " + std::to_string(own->status) + " for it");
    }
    collection = own != resources.end() && own->collection;
    if (own != resources.end() && own->addressBook) {
        add(*own);  // the URL names one collection: that is the one book
    } else {
        for (const auto& resource : resources) {
            if (resource.addressBook && CollectionPath(ResolveUrl(url, resource.href)) != self)
                add(resource);
        }
    }
    return books_.size() - before;
}

void CardDavAccount::SortBooks() {
    std::stable_sort(books_.begin(), books_.end(),
                     [](const auto& a, const auto& b) { return a->Name() < b->Name(); });
}

std::optional<std::string> CardDavAccount::HomeSetAt(const std::string& url,
                                                     std::string& principal) {
    const HttpResponse response =
        http_.Send({"PROPFIND",
                    url,
                    {"Depth: 0", "Content-Type: application/xml; charset=utf-8"},
                    kPropfindHome});
    if (response.status == 401 && http_.CredentialsGiven())
        RequireSuccess(response, "find the address books", url);
    if (response.status == 401) RequireSuccessWithoutLogin(response, "find the address books", url);
    if (response.status < 200 || response.status >= 300) return std::nullopt;
    for (const DavResource& resource : ReadMultistatus(response.body, ShownUrl(url))) {
        if (!resource.homeSet.empty()) return ResolveUrl(url, resource.homeSet);
        if (principal.empty() && !resource.principal.empty())
            principal = ResolveUrl(url, resource.principal);
    }
    return std::nullopt;
}

std::optional<std::string> CardDavAccount::FindHome(const std::string& url,
                                                    std::vector<std::string>& tried) {
    // The URL itself, then the server's well-known address (RFC 6764), which redirects to the
    // CardDAV context path; each may name the home, or the user's principal, which names it.
    for (const std::string& start : {url, OriginOf(url) + "/.well-known/carddav"}) {
        if (start != url) tried.push_back(ShownUrl(start));
        std::string principal;
        if (auto found = HomeSetAt(start, principal)) return WithSlash(*found);
        if (principal.empty()) continue;
        tried.push_back(ShownUrl(principal));
        std::string again;
        if (auto found = HomeSetAt(principal, again)) return WithSlash(*found);
    }
    return std::nullopt;
}

HttpRequest CardDavAccount::SettledUndo(const CardWritten& card) {
    if (card.before.empty()) return {"DELETE", card.url, {"If-Match: " + card.etag}, {}};
    if (card.etag.empty())
        return {"PUT", card.url, {kVCardContentType, "If-None-Match: *"}, card.before};
    return {"PUT", card.url, {kVCardContentType, "If-Match: " + card.etag}, card.before};
}

std::optional<HttpRequest> CardDavAccount::UnsettledUndo(BookUndo& book, const CardWritten& card,
                                                         std::string& refusal) {
    // What the server holds tells whether the run's request was carried out: the card as it
    // was before (nothing to do), as the run sent it (put back), or else another client's.
    const HttpResponse now = http_.Send(CardRead(card.url, book.version));
    const bool there = now.status >= 200 && now.status < 300;
    if (!there && now.status != 404) {
        // Not a verdict on the card: the next undo reads it again.
        throw ServiceError("HTTP " + std::to_string(now.status) + " when it was read");
    }
    const bool created = card.before.empty();
    const bool deleted = card.sentChecksum.empty();
    if (!there) {
        if (created) return CreatedElsewhereUndo(book, card, refusal);
        if (deleted)
            return HttpRequest{
                "PUT", card.url, {kVCardContentType, "If-None-Match: *"}, card.before};
        refusal = "deleted by another client since that run";
        return std::nullopt;
    }
    if (!created && now.body == card.before) return std::nullopt;  // never changed
    if (!deleted && Checksum::Of(now.body) == card.sentChecksum && !now.etag.empty()) {
        if (created) return HttpRequest{"DELETE", card.url, {"If-Match: " + now.etag}, {}};
        return HttpRequest{
            "PUT", card.url, {kVCardContentType, "If-Match: " + now.etag}, card.before};
    }
    refusal = "changed by another client since that run";
    return std::nullopt;
}

std::optional<HttpRequest> CardDavAccount::CreatedElsewhereUndo(BookUndo& book,
                                                                const CardWritten& card,
                                                                std::string& refusal) {
    if (card.uid.empty()) {
        // A record without the card's UID: where else it may be cannot be told.
        refusal = "not found where that run created it, and the record does not say its UID";
        return std::nullopt;
    }
    if (!book.listing) {
        book.listing.emplace();
        for (ListedCard& listed : ListCards(http_, book.url, book.version, book.name)) {
            std::string uid = UidKeyOf(listed.text);
            book.listing->push_back({std::move(uid), std::move(listed)});
        }
    }
    for (const auto& [uid, listed] : *book.listing) {
        if (listed.url == card.url || !vcard_book::SameUidKey(uid, card.uid)) continue;
        if (Checksum::Of(listed.text) == card.sentChecksum && !listed.etag.empty())
            return HttpRequest{"DELETE", listed.url, {"If-Match: " + listed.etag}, {}};
        refusal = "stored by the server at " + ShownUrl(listed.url) +
                  ", and changed by another client since that run";
        return std::nullopt;
    }
    return std::nullopt;  // no card of the book has its UID: it is not there
}

CardDavAccount::CardUndone CardDavAccount::UndoCard(BookUndo& book, const CardWritten& card) {
    try {
        std::string refusal;
        std::optional<HttpRequest> request =
            card.settled ? SettledUndo(card) : UnsettledUndo(book, card, refusal);
        HttpResponse response;
        if (request) response = http_.Send(*request);
        // A created card not where it was sent: the server may have stored it under another
        // address, or an undo cut short deleted it already.
        if (request && request->method == "DELETE" && response.status == 404 &&
            request->url == card.url) {
            request = CreatedElsewhereUndo(book, card, refusal);
            if (request) response = http_.Send(*request);
        }
        if (!request) {
            // Else the server holds the card as before.
            return {refusal.empty() ? CardUndone::Done : CardUndone::LeftAlone, refusal};
        }
        const bool gone = request->method == "DELETE" && response.status == 404;
        if ((response.status >= 200 && response.status < 300) || gone) return {};
        if (response.status != 412) {
            return {CardUndone::Failed, "HTTP " + std::to_string(response.status)};
        }
        // A card that holds its text before already was put back (by an undo cut short).
        if (!card.before.empty() && EtagIfHolding(http_, card.url, card.before, book.version))
            return {};
        return {CardUndone::LeftAlone, "changed by another client since that run"};
    } catch (const ServiceError& error) {
        return {CardUndone::Failed, error.what()};
    }
}

std::string CardDavAccount::VersionOf(const std::string& bookUrl) const {
    for (const auto& book : books_) {
        if (book->Location() == bookUrl) return book->Version();
    }
    return {};
}

UndoResult CardDavAccount::UndoWrites(const std::vector<BookWritten>& books) {
    UndoResult result;
    for (const BookWritten& written : books) {
        // Without the text a card had before, the book cannot be put back whole; deleting the
        // cards the run created would leave members that refer to nothing.
        const auto lost = std::find_if(written.cards.begin(), written.cards.end(),
                                       [](const CardWritten& card) { return card.beforeLost; });
        if (lost != written.cards.end()) {
            result.leftAlone.push_back(written.name + ": the text the card at " +
                                       ShownUrl(lost->url) +
                                       " had before that run, kept with the run's record, cannot "
                                       "be read, so no card of the book was changed");
            continue;
        }
        BookUndo book{written.name, written.file, VersionOf(written.file), std::nullopt};
        std::size_t leftAlone = 0;
        // Cards go back to their texts before the cards the run created are deleted, so that
        // no group on the server refers to a card that is not there at any moment.
        std::vector<const CardWritten*> order;
        for (const CardWritten& card : written.cards)
            if (!card.before.empty()) order.push_back(&card);
        for (const CardWritten& card : written.cards)
            if (card.before.empty()) order.push_back(&card);
        for (const CardWritten* card : order) {
            const CardUndone undone = UndoCard(book, *card);
            if (undone.outcome == CardUndone::Done) continue;
            ++leftAlone;
            const std::string named = book.name + ", the card at " + ShownUrl(card->url) + ": ";
            if (undone.outcome == CardUndone::LeftAlone) {
                result.leftAlone.push_back(named + undone.why + ", so it was left as it is");
            } else {
                result.failed.push_back(named + undone.why);
            }
        }
        if (leftAlone < written.cards.size()) {
            result.restored.push_back(leftAlone == 0
                                          ? book.name
                                          : book.name + " (but the " + std::to_string(leftAlone) +
                                                " cards left alone)");
        }
    }
    return result;
}

}  // namespace orvantis::carddav
