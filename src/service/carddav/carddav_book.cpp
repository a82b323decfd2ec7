#include "carddav_book.h"

#include <algorithm>

#include "base/durable_file.h"
#include "service/carddav/multistatus.h"
#include "service/carddav/server_status.h"
#include "service/service_error.h"
#include "service/vcard/document.h"

namespace orvantis::carddav {

namespace {

using vcard_book::Card;
using vcard_book::VCardBook;

const std::string kVCardType = "Content-Type: text/vcard; charset=utf-8";
const std::string kXmlType = "Content-Type: application/xml; charset=utf-8";

// A name for a file: what could name a folder or move out of one becomes "_".
std::string FileNamePart(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || c == '/' || c == '\\' || c == ':' || byte == 0x7F ? '_' : c);
    }
    if (out.empty() || out.front() == '.') out.insert(0, "_");
    return out;
}

}  // namespace

CardDavBook::CardDavBook(HttpSession& http, std::string url, std::string name)
    : http_(http), url_(std::move(url)), name_(std::move(name)) {}

std::vector<CardDavBook::Loaded> CardDavBook::LoadByReport() {
    const HttpResponse response =
        http_.Send({"REPORT", url_, {"Depth: 1", kXmlType}, kAddressBookQuery});
    // A server without the CardDAV query answers the method itself with one of these.
    if (response.status == 400 || response.status == 403 || response.status == 405 ||
        response.status == 415 || response.status == 501)
        return LoadByGets();
    RequireSuccess(response, "read the address book " + name_, url_);
    std::vector<Loaded> cards;
    for (auto& resource : ReadMultistatus(response.body, ShownUrl(url_))) {
        if (!resource.addressData || resource.collection) continue;
        cards.push_back(
            {ResolveUrl(url_, resource.href), resource.etag, std::move(*resource.addressData)});
    }
    return cards;
}

std::vector<CardDavBook::Loaded> CardDavBook::LoadByGets() {
    const HttpResponse listing =
        http_.Send({"PROPFIND", url_, {"Depth: 1", kXmlType}, kPropfindEtags});
    RequireSuccess(listing, "list the cards of " + name_, url_);
    std::vector<Loaded> cards;
    for (const auto& resource : ReadMultistatus(listing.body, ShownUrl(url_))) {
        if (resource.collection) continue;
        const std::string url = ResolveUrl(url_, resource.href);
        HttpResponse card = http_.Send({"GET", url, {}, {}});
        RequireSuccess(card, "read a card of " + name_, url);
        cards.push_back({url, card.etag.empty() ? resource.etag : card.etag, std::move(card.body)});
    }
    return cards;
}

vcard_book::VCardBook& CardDavBook::Cards() {
    if (cards_) return *cards_;
    std::vector<Loaded> loaded = LoadByReport();
    // The server lists its cards in any order: by address, the book reads the same each time.
    std::sort(loaded.begin(), loaded.end(),
              [](const Loaded& a, const Loaded& b) { return a.url < b.url; });
    resources_.clear();
    problems_.clear();
    text_.clear();
    for (auto& card : loaded) {
        vcard::SplitDocument document;
        vcard::SplitError error{};
        if (!vcard::Split(card.text, document, error)) {
            problems_.push_back(ShownUrl(card.url) + ", line " + std::to_string(error.lineNumber) +
                                ": " + error.message + "; the card is left as it is");
            continue;
        }
        if (document.cards.size() != 1) {
            problems_.push_back(ShownUrl(card.url) + ": holds " +
                                std::to_string(document.cards.size()) +
                                " cards, not one; it is left as it is");
            continue;
        }
        std::string text = card.text;
        if (!text.ends_with('\n')) text += "\r\n";  // so that the next card starts a line
        text_ += text;
        resources_.push_back({std::move(card.url), std::move(card.etag), std::move(text)});
    }
    cards_.emplace(name_, false, text_, Location());
    std::size_t index = 0;
    cards_->ForEachCard([&](const Card& card) { resourceOf_[&card] = index++; });
    return *cards_;
}

bool CardDavBook::WriteBack(const std::filesystem::path& home) {
    if (!cards_ || !cards_->Changed()) return false;
    std::vector<const Card*> added;
    std::vector<std::pair<const Card*, std::size_t>> changed;
    std::vector<std::pair<const Card*, std::size_t>> deleted;
    cards_->ForEachCard([&](const Card& card) {
        const auto found = resourceOf_.find(&card);
        if (found == resourceOf_.end()) {
            if (!card.deleted) added.push_back(&card);
            return;
        }
        const Resource& resource = resources_[found->second];
        if (resource.gone) return;
        if (card.deleted) {
            deleted.emplace_back(&card, found->second);
        } else if (VCardBook::TextOf(card) != resource.text) {
            changed.emplace_back(&card, found->second);
        }
    });
    cards_->MarkStored();
    if (added.empty() && changed.empty() && deleted.empty()) return false;
    if (!backedUp_) {
        WriteNewTimestampedFile(home / "backup", FileNamePart(name_), ".vcf", text_);
        backedUp_ = true;
    }
    std::vector<std::string> failures;
    for (const Card* card : added) Put(*card, std::nullopt, home, failures);
    for (const auto& [card, resource] : changed) Put(*card, resource, home, failures);
    for (const auto& [card, resource] : deleted) Remove(*card, resource, home, failures);
    if (!failures.empty()) {
        std::string text;
        for (const auto& failure : failures) text += (text.empty() ? "" : "; ") + failure;
        throw ServiceError(text);
    }
    return true;
}

void CardDavBook::Put(const Card& card, std::optional<std::size_t> resource,
                      const std::filesystem::path& home, std::vector<std::string>& failures) {
    const std::string text = VCardBook::TextOf(card);
    std::string url;
    std::vector<std::string> headers{kVCardType};
    if (resource) {
        url = resources_[*resource].url;
        headers.push_back("If-Match: " + resources_[*resource].etag);
    } else {
        url = url_ + EscapePathSegment(std::string(vcard_book::UidKey(card.uid))) + ".vcf";
        headers.push_back("If-None-Match: *");
    }
    HttpResponse response = http_.Send({"PUT", url, headers, text});
    if (response.status == 412) {
        const auto side = SaveAside(card, text, home);
        failures.push_back("The card " + std::string(card.displayName) + " at " + ShownUrl(url) +
                           " was changed by another client, so it was not written; its new "
                           "text was saved to " +
                           side.string());
        return;
    }
    try {
        RequireSuccess(response, "write the card " + std::string(card.displayName), url);
    } catch (const ServiceError& error) {
        const auto side = SaveAside(card, text, home);
        failures.push_back(std::string(error.what()) + "; its new text was saved to " +
                           side.string());
        return;
    }
    std::string etag = response.etag;
    if (etag.empty()) {
        // Without an ETag in the answer, the card's is read for the next change.
        const HttpResponse read = http_.Send({"HEAD", url, {}, {}});
        if (read.status >= 200 && read.status < 300) etag = read.etag;
    }
    if (resource) {
        resources_[*resource].etag = etag;
        resources_[*resource].text = text;
    } else {
        resourceOf_[&card] = resources_.size();
        resources_.push_back({url, etag, text});
    }
}

void CardDavBook::Remove(const Card& card, std::size_t resource, const std::filesystem::path& home,
                         std::vector<std::string>& failures) {
    Resource& stored = resources_[resource];
    const HttpResponse response =
        http_.Send({"DELETE", stored.url, {"If-Match: " + stored.etag}, {}});
    if (response.status == 404) {
        stored.gone = true;  // gone already
        return;
    }
    if (response.status == 412) {
        const auto side = SaveAside(card, stored.text, home);
        failures.push_back("The card " + std::string(card.displayName) + " at " +
                           ShownUrl(stored.url) +
                           " was changed by another client, so it was not deleted; the text this "
                           "run had was saved to " +
                           side.string());
        return;
    }
    try {
        RequireSuccess(response, "delete the card " + std::string(card.displayName), stored.url);
    } catch (const ServiceError& error) {
        failures.push_back(error.what());
        return;
    }
    stored.gone = true;
}

std::filesystem::path CardDavBook::SaveAside(const Card& card, const std::string& text,
                                             const std::filesystem::path& home) const {
    const std::string uid(vcard_book::UidKey(card.uid));
    return WriteNewTimestampedFile(
        home / "unsaved", FileNamePart(name_ + "-" + (uid.empty() ? "card" : uid)), ".vcf", text);
}

}  // namespace orvantis::carddav
