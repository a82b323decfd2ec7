#include "carddav_book.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "base/checksum.h"
#include "base/durable_file.h"
#include "base/path_text.h"
#include "base/timestamped_files.h"
#include "base/utf8.h"
#include "service/carddav/card_listing.h"
#include "service/carddav/server_status.h"
#include "service/service_error.h"
#include "service/vcard/document.h"
#include "service/vcard_book/member_value.h"

namespace orvantis::carddav {

namespace {

using vcard_book::Card;
using vcard_book::VCardBook;

// text as part of a file name: characters that a file name cannot hold become "_", and a text
// too long for one (a UID may be any length) keeps its start and gets a hash of the whole, so
// that two long texts still give two names.
std::string FileNamePart(std::string_view text) {
    constexpr std::size_t kMaxKept = 80;
    std::string out;
    for (const char c : text.substr(0, Utf8CutLength(text, kMaxKept))) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || c == '/' || c == '\\' || c == ':' || byte == 0x7F ? '_' : c);
    }
    if (out.empty() || out.front() == '.') out.insert(0, "_");
    if (text.size() > kMaxKept) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "-%zx", std::hash<std::string_view>{}(text));
        out += hex;
    }
    return out;
}

// Whether group has a member that refers to one of cards.
bool RefersToAny(const Card& group, const std::vector<const Card*>& cards) {
    if (cards.empty()) return false;
    for (const std::string_view line : group.lines) {
        if (!vcard_book::IsMemberLine(group, line)) continue;
        const auto member = vcard_book::ReadMemberValue(line, group.listOfCopies);
        if (member.free) continue;
        for (const Card* card : cards) {
            if (vcard_book::SameUidKey(member.reference, card->uid)) return true;
        }
    }
    return false;
}

}  // namespace

CardDavBook::CardDavBook(HttpSession& http, std::string url, std::string name, std::string version,
                         std::filesystem::path home, int keepBackups)
    : http_(http),
      url_(std::move(url)),
      name_(std::move(name)),
      version_(std::move(version)),
      home_(std::move(home)),
      keepBackups_(keepBackups) {}

vcard_book::VCardBook& CardDavBook::Cards() {
    if (cards_) return *cards_;
    std::vector<ListedCard> loaded = ListCards(http_, url_, version_, name_);
    // The server lists its cards in any order: by address, the book reads the same each time.
    std::sort(loaded.begin(), loaded.end(),
              [](const ListedCard& a, const ListedCard& b) { return a.url < b.url; });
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
        if (!card.text.ends_with('\n')) card.text += "\r\n";  // the next card starts a line
        text_ += card.text;
        resources_.push_back({std::move(card.url), std::move(card.etag), std::move(card.text)});
    }
    cards_.emplace(name_, false, text_, Location());
    std::size_t index = 0;
    cards_->ForEachCard([&](const Card& card) { resourceOf_[&card] = index++; });
    return *cards_;
}

bool CardDavBook::WriteBack(const PlannedNotice& planned) {
    if (!cards_ || !cards_->Changed()) return false;
    cards_->StampRevisions();
    cards_->AddRequiredNames();
    lastCards_.clear();
    // New cards first, then changed ones, deletions last.
    std::vector<Change> added;
    std::vector<Change> changed;
    std::vector<Change> deleted;
    cards_->ForEachCard([&](const Card& card) {
        const auto found = resourceOf_.find(&card);
        if (found == resourceOf_.end()) {
            if (!card.deleted) added.push_back({&card, std::nullopt});
            return;
        }
        const Resource& resource = resources_[found->second];
        if (resource.gone) return;
        if (card.deleted) {
            deleted.push_back({&card, found->second});
        } else if (VCardBook::TextOf(card) != resource.text) {
            changed.push_back({&card, found->second});
        }
    });
    if (added.empty() && changed.empty() && deleted.empty()) {
        cards_->MarkStored();
        return false;
    }
    if (!backedUp_) {
        WriteNewTimestampedFile(home_ / "backup", FileNamePart(name_), ".vcf", text_);
        KeepNewestTimestampedFiles(home_ / "backup", FileNamePart(name_), ".vcf", keepBackups_);
        backedUp_ = true;
    }
    // What is about to be sent is told first, so that a write back killed while cards are on
    // their way leaves a record of every card it may have stored.
    if (planned) {
        BookWritten plan{name_, ShownUrl(url_), {}, {}, {}, true};
        for (const auto* changes : {&added, &changed, &deleted}) {
            for (const Change& change : *changes) plan.cards.push_back(Unsettled(change));
        }
        planned(plan);
    }
    std::vector<std::string> failures;
    // A server that cannot be reached throws here, once every answer that came is recorded:
    // what got none stays to be sent.
    Send(added, failures);
    // A card that could not be created stays to be created; until it is, nothing that would
    // refer to it (a group's member) or that it replaces (a deleted group) is sent.
    std::vector<const Card*> notCreated;
    for (const Change& change : added) {
        if (!resourceOf_.contains(change.card)) notCreated.push_back(change.card);
    }
    std::vector<std::string> heldBack;
    std::erase_if(changed, [&](const Change& change) {
        if (!RefersToAny(*change.card, notCreated)) return false;
        heldBack.push_back("the change to " + std::string(change.card->displayName));
        return true;
    });
    if (!notCreated.empty()) {
        for (const Change& change : deleted)
            heldBack.push_back("the deletion of " + std::string(change.card->displayName));
        deleted.clear();
    }
    Send(changed, failures);
    Send(deleted, failures);
    if (!heldBack.empty()) {
        std::string list;
        for (const auto& step : heldBack) list += (list.empty() ? "" : ", ") + step;
        failures.push_back("held back until every new card of " + name_ +
                           " is created, so that nothing on the server refers to a card that "
                           "is not there: " +
                           list);
    }
    if (notCreated.empty() && heldBack.empty()) cards_->MarkStored();
    if (!failures.empty()) {
        std::string text;
        for (const auto& failure : failures) text += (text.empty() ? "" : "; ") + failure;
        throw ServiceError(text);
    }
    return true;
}

bool CardDavBook::HasStrongEtag(Resource& stored) {
    const auto strong = [](const std::string& etag) {
        return !etag.empty() && !etag.starts_with("W/");
    };
    if (strong(stored.etag)) return true;
    // RFC 9110 compares If-Match strongly: a weak or missing ETag cannot guard a change. The
    // card's own is asked for, and taken only when the card is still as it was read.
    const auto etag = EtagIfHolding(http_, stored.url, stored.text, version_);
    if (!etag || !strong(*etag)) return false;
    stored.etag = *etag;
    return true;
}

void CardDavBook::Send(const std::vector<Change>& changes, std::vector<std::string>& failures) {
    std::vector<HttpRequest> requests;
    std::vector<Change> sent;
    for (const Change& change : changes) {
        const Card& card = *change.card;
        if (change.resource && !HasStrongEtag(resources_[*change.resource])) {
            Resource& stored = resources_[*change.resource];
            const std::string text = card.deleted ? stored.text : VCardBook::TextOf(card);
            failures.push_back("The card " + std::string(card.displayName) + " at " +
                               ShownUrl(stored.url) +
                               " has no strong ETag on the server, so it was not " +
                               (card.deleted ? "deleted" : "written") +
                               " (another client's change could have been lost); the text this "
                               "run had was saved to " +
                               PathText(SaveAside(card, text)));
            stored.text = text;  // not sent again unless it changes again
            stored.gone = card.deleted;
            continue;
        }
        sent.push_back(change);
        if (card.deleted) {
            const Resource& stored = resources_[*change.resource];
            requests.push_back({"DELETE", stored.url, {"If-Match: " + stored.etag}, {}});
        } else if (change.resource) {
            const Resource& stored = resources_[*change.resource];
            requests.push_back({"PUT",
                                stored.url,
                                {kVCardContentType, "If-Match: " + stored.etag},
                                VCardBook::TextOf(card)});
        } else {
            requests.push_back({"PUT",
                                NewCardUrl(card),
                                {kVCardContentType, "If-None-Match: *"},
                                VCardBook::TextOf(card)});
        }
    }
    const auto responses = http_.SendAll(requests, kConnections);
    std::string unanswered;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (!responses[i].failure.empty()) {
            if (unanswered.empty()) unanswered = responses[i].failure;
            // It stays to be sent; the server may have stored it all the same.
            lastCards_.push_back(Unsettled(sent[i]));
            continue;
        }
        Settle(sent[i], requests[i], responses[i], failures);
    }
    if (!unanswered.empty()) throw ServiceError(unanswered);
}

void CardDavBook::Settle(const Change& change, const HttpRequest& request,
                         const HttpResponse& answer, std::vector<std::string>& failures) {
    const Card& card = *change.card;
    const std::string name(card.displayName);
    const bool remove = request.method == "DELETE";
    if (remove && answer.status == 404) {
        resources_[*change.resource].gone = true;  // gone already
        return;
    }
    HttpResponse response = answer;
    if (response.status == 412 && !remove) {
        // The server may hold this very text already: a write sent before whose answer was
        // lost with its connection. Then it is written, and no conflict.
        if (const auto etag = EtagIfHolding(http_, request.url, request.body, version_)) {
            response.status = 200;
            response.etag = *etag;
        }
    }
    if (response.status < 200 || response.status >= 300) {
        // The card is not written; this run's text of it is kept, and it is not sent again
        // unless it changes again.
        const std::string text = remove ? resources_[*change.resource].text : request.body;
        const auto side = SaveAside(card, text);
        if (response.status == 412) {
            failures.push_back("The card " + name + " at " + ShownUrl(request.url) +
                               " was changed by another client, so it was not " +
                               (remove ? "deleted" : "written") +
                               "; the text this run had was "
                               "saved to " +
                               PathText(side));
        } else {
            try {
                RequireSuccess(response, (remove ? "delete the card " : "write the card ") + name,
                               request.url);
            } catch (const ServiceError& error) {
                failures.push_back(std::string(error.what()) +
                                   "; the text this run had was saved to " + PathText(side));
            }
        }
        // A card refused is not sent again unless it changes again; a card that could not be
        // created stays to be created at the next write back.
        if (change.resource) {
            resources_[*change.resource].text = text;
            resources_[*change.resource].gone = remove;
        }
        return;
    }
    if (remove) {
        lastCards_.push_back({request.url, {}, resources_[*change.resource].text});
        resources_[*change.resource].gone = true;
        return;
    }
    std::string etag = response.etag;
    if (etag.empty()) {
        // Without an ETag in the answer, the card's is read for the next change.
        const HttpResponse read = http_.Send({"HEAD", request.url, {}, {}});
        if (read.status >= 200 && read.status < 300) etag = read.etag;
    }
    // A server may store a new card elsewhere than where it was sent, and say where.
    const std::string url =
        !change.resource && response.status == 201 && IsWithin(response.location, url_)
            ? response.location
            : request.url;
    CardWritten written{url, etag, change.resource ? resources_[*change.resource].text : ""};
    written.sentChecksum = Checksum::Of(request.body);
    if (!change.resource) written.uid = vcard_book::UidKey(card.uid);
    lastCards_.push_back(std::move(written));
    if (change.resource) {
        resources_[*change.resource].etag = etag;
        resources_[*change.resource].text = request.body;
    } else {
        resourceOf_[&card] = resources_.size();
        resources_.push_back({url, etag, request.body});
    }
}

std::string CardDavBook::NewCardUrl(const Card& card) const {
    return url_ + EscapePathSegment(std::string(vcard_book::UidKey(card.uid))) + ".vcf";
}

CardWritten CardDavBook::Unsettled(const Change& change) const {
    const Card& card = *change.card;
    CardWritten written{NewCardUrl(card), {}, {}};
    if (change.resource) {
        const Resource& stored = resources_[*change.resource];
        written = {stored.url, stored.etag, stored.text};
    } else {
        written.uid = vcard_book::UidKey(card.uid);
    }
    if (!card.deleted) written.sentChecksum = Checksum::Of(VCardBook::TextOf(card));
    written.settled = false;
    return written;
}

std::optional<BookWritten> CardDavBook::LastWrite() const {
    if (lastCards_.empty()) return std::nullopt;
    return BookWritten{name_, ShownUrl(url_), {}, {}, lastCards_};
}

std::filesystem::path CardDavBook::SaveAside(const Card& card, const std::string& text) const {
    const std::string uid(vcard_book::UidKey(card.uid));
    return WriteNewTimestampedFile(
        home_ / "unsaved", FileNamePart(name_ + "-" + (uid.empty() ? "card" : uid)), ".vcf", text);
}

}  // namespace orvantis::carddav
