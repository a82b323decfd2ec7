#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/carddav/card_listing.h"
#include "service/carddav/carddav_book.h"
#include "service/carddav/http_session.h"
#include "service/vcard_book/stored_book.h"

namespace orvantis::carddav {

// The address books at a CardDAV URL: the collections of an address-book home (found by
// PROPFIND, Depth 1), or the one collection the URL names. A URL that holds none (the server's
// address, or a principal's) leads to the home as RFC 6764 and 6352 have it: the URL's, else
// /.well-known/carddav's, current-user-principal and addressbook-home-set. They are named by
// their displayname, else the last segment of their path, and ordered by name at positions 2
// and up; position 1 is an empty, read-only "System Address Book", as in the local account.
class CardDavAccount : public vcard_book::BookSet {
  public:
    // Lists the books; throws ServiceError when the server cannot be reached or refuses, or
    // when no address book home can be found from the URL (naming what was tried).
    // Each book keeps the newest keepBackups of its backups under home.
    CardDavAccount(std::string url, Credentials credentials, std::filesystem::path home,
                   int keepBackups);

    [[nodiscard]] std::size_t BookCount() const override { return books_.size() + 1; }
    [[nodiscard]] vcard_book::StoredBook& Book(std::size_t index) override {
        return index == 0 ? *system_ : *books_.at(index - 1);
    }

    // Puts back each card the books' write backs sent, guarded by the ETag the write left: a
    // changed card gets its text before (If-Match), a created one is deleted (If-Match), a
    // deleted one is created again (If-None-Match: *). A card another client changed since
    // (412) is left as it is and named. A card whose write was not settled is read first, and
    // put back only when it holds what the run sent. A created card that is not where it was
    // sent is looked for by its UID in the book, and deleted where the server keeps it.
    [[nodiscard]] UndoResult UndoWrites(const std::vector<BookWritten>& books) override;

    // Where the books were found: the URL, or the home it led to.
    [[nodiscard]] std::string Location() const override { return ShownUrl(location_); }

  private:
    // Adds the address books at url, the one it names or those within it, and gives how many;
    // collection tells whether url is a collection at all. Throws ServiceError as the ctor,
    // but with failure given, an answer that says url serves no WebDAV (400, 404, 405, 501)
    // goes there, and no book is added.
    std::size_t ListBooks(const std::string& url, bool& collection, std::string* failure = nullptr);
    void SortBooks();
    // The address book home that url names (addressbook-home-set), or nothing; the principal
    // it names, where it names no home, goes to principal. A 401 throws CredentialsRefused.
    [[nodiscard]] std::optional<std::string> HomeSetAt(const std::string& url,
                                                       std::string& principal);
    // The home found from url (see the class), each address asked going to tried.
    [[nodiscard]] std::optional<std::string> FindHome(const std::string& url,
                                                      std::vector<std::string>& tried);
    // A book being undone: its cards are read in version, and listed (once, each with the key
    // of its UID) only when a card the run created is not where it was sent.
    struct BookUndo {
        std::string name;
        std::string url;
        std::string version;
        std::optional<std::vector<std::pair<std::string, ListedCard>>> listing;
    };
    // What undoing one card came to, and why when it was not done.
    struct CardUndone {
        enum Outcome { Done, LeftAlone, Failed };
        Outcome outcome = Done;
        std::string why{};
    };
    // The request that undoes a card's settled write.
    [[nodiscard]] static HttpRequest SettledUndo(const CardWritten& card);
    // The request that undoes a card's unsettled write; nothing when the server holds the card
    // as before, or, with the reason in refusal, when it holds another client's text. Throws
    // ServiceError when the card cannot be read.
    [[nodiscard]] std::optional<HttpRequest> UnsettledUndo(BookUndo& book, const CardWritten& card,
                                                           std::string& refusal);
    // The deletion of a card the run created that is not at its URL: the book's card with its
    // UID, where the server stored it under an address of its own, when it holds what the run
    // sent. Nothing when no card has its UID (it is not there), or, with the reason in refusal,
    // when that card was changed since or the record lacks the UID.
    [[nodiscard]] std::optional<HttpRequest> CreatedElsewhereUndo(BookUndo& book,
                                                                  const CardWritten& card,
                                                                  std::string& refusal);
    // Puts back one card of book as UndoWrites says; a server error is Failed, to be tried
    // again.
    [[nodiscard]] CardUndone UndoCard(BookUndo& book, const CardWritten& card);
    // The vCard version the book at bookUrl (as Location shows it) is read in.
    [[nodiscard]] std::string VersionOf(const std::string& bookUrl) const;
    HttpSession http_;
    std::string location_;
    std::filesystem::path home_;
    int keepBackups_;
    std::unique_ptr<vcard_book::StoredBook> system_;   // empty: a server has none
    std::vector<std::unique_ptr<CardDavBook>> books_;  // by name
};

}  // namespace orvantis::carddav
