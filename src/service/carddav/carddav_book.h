#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/carddav/http_session.h"
#include "service/vcard_book/stored_book.h"

namespace orvantis::carddav {

// The type of a card sent to a server.
inline constexpr const char* kVCardContentType = "Content-Type: text/vcard; charset=utf-8";

// One address-book collection on a CardDAV server, loaded when first opened: its cards and
// their ETags in one REPORT (in vCard 4.0 where the server offers to convert its cards to it:
// the version whose groups, KIND and MEMBER, the run reads and writes as they were made) (a
// PROPFIND and a GET for each card where the server lacks REPORT), kept in memory as one VCardBook.
// A card that does not parse is left out and never written (Problems names it). WriteBack sends the
// changes card by card, a few at once: new cards first (PUT, If-None-Match: *), then changed ones
// (PUT, If-Match), deletions last (DELETE, If-Match), so that a write back that stops half-way
// leaves no group referring to a card that is not there yet. A new card the server refuses stays to
// be created at the next write back, and until then no group that would refer to it, and no
// deletion, is sent. Every answer that came is recorded before a dropped connection fails the write
// back, so that the next one sends only what got none; a 412 for a card the server already holds as
// sent is no conflict. A card another client changed since (412), or one with no strong ETag, is
// not written: its new text goes to a side file, every other change is still sent, and the error
// names both.
class CardDavBook : public vcard_book::StoredBook {
  public:
    // url: the collection's address, ending with "/"; version: the vCard version to ask the
    // cards in ("4.0"), or empty for the server's own; backups and the texts of cards that could
    // not be written go under home.
    // The newest keepBackups backups of the book are kept.
    CardDavBook(HttpSession& http, std::string url, std::string name, std::string version,
                std::filesystem::path home, int keepBackups);

    [[nodiscard]] const std::string& Name() const override { return name_; }
    [[nodiscard]] std::string Location() const override { return ShownUrl(url_); }
    // The vCard version the cards are asked in, or empty for the server's own.
    [[nodiscard]] const std::string& Version() const { return version_; }
    [[nodiscard]] vcard_book::VCardBook& Cards() override;
    [[nodiscard]] std::vector<std::string> Problems() const override { return problems_; }

    // Sends the changes; true when anything was sent. Before the first change of a session,
    // the book as loaded is kept as home/backup/NAME-YYYYMMDD-HHMMSS.vcf; a card not written
    // goes to home/unsaved/NAME-UID-YYYYMMDD-HHMMSS.vcf.
    // Before the first card is sent, planned is told of every card about to be sent.
    bool WriteBack(const PlannedNotice& planned) override;
    [[nodiscard]] bool HasChanges() const override { return cards_ && cards_->Changed(); }
    // The cards the last write back sent, for undo: nothing when it sent none.
    [[nodiscard]] std::optional<BookWritten> LastWrite() const override;

  private:
    // Requests sent at once in a write back: a few, as servers take one connection's requests
    // one after the other.
    static constexpr std::size_t kConnections = 4;

    // A card as the server holds it.
    struct Resource {
        std::string url;
        std::string etag;
        std::string text;   // as last read or written
        bool gone = false;  // deleted, or left to another client
    };
    // A card to send: new (no resource yet), changed, or deleted (card.deleted).
    struct Change {
        const vcard_book::Card* card;
        std::optional<std::size_t> resource;
    };
    // Whether stored has a strong ETag to guard a change with, asking the server for it when
    // the card is still as it was read.
    [[nodiscard]] bool HasStrongEtag(Resource& stored);
    // Sends the changes, kConnections at once, and settles each by its response; a change
    // whose card has no strong ETag is not sent, and kept in a side file.
    void Send(const std::vector<Change>& changes, std::vector<std::string>& failures);
    // A change the server refused (412: another client changed the card) is not written: the
    // run's text of the card is kept in a side file, what happened is added to failures, and
    // the card is not sent again unless it changes again.
    void Settle(const Change& change, const HttpRequest& request, const HttpResponse& response,
                std::vector<std::string>& failures);
    // Where a card the run creates goes.
    [[nodiscard]] std::string NewCardUrl(const vcard_book::Card& card) const;
    // The change as a card that may or may not be stored yet.
    [[nodiscard]] CardWritten Unsettled(const Change& change) const;
    // Keeps text as home/unsaved/NAME-UID-....vcf and gives its path.
    [[nodiscard]] std::filesystem::path SaveAside(const vcard_book::Card& card,
                                                  const std::string& text) const;

    HttpSession& http_;
    std::string url_;
    std::string name_;
    std::string version_;
    std::filesystem::path home_;
    int keepBackups_;
    std::vector<CardWritten> lastCards_;  // sent by the last write back
    std::string text_;  // every card as loaded, one after the other; the book views it
    std::vector<Resource> resources_;
    std::unordered_map<const vcard_book::Card*, std::size_t> resourceOf_;
    std::vector<std::string> problems_;
    std::optional<vcard_book::VCardBook> cards_;
    bool backedUp_ = false;
};

}  // namespace orvantis::carddav
