/*
 * Keeps a session's books in a shared vector of texts: a book is parsed when its cards are first
 * asked for, and writing back replaces its text, which the next session on the same vector reads.
 */
#include "service/memory/memory_store.h"

#include <optional>

#include "service/vcard_book/vcard_session.h"

namespace orvantis::memory {

namespace {

// A book read from its text in the store, and written back there.
class MemoryBook : public vcard_book::StoredBook {
  public:
    explicit MemoryBook(BookText& stored) : stored_(stored), text_(stored.text) {}
    const std::string& Name() const override { return stored_.name; }
    std::string Location() const override { return "a copy in memory"; }
    vcard_book::VCardBook& Cards() override {
        if (cards_) return *cards_;
        if (text_.empty()) return cards_.emplace(stored_.name, stored_.readOnly);
        return cards_.emplace(stored_.name, stored_.readOnly, text_, stored_.name);
    }
    bool WriteBack(const PlannedNotice& /*planned*/) override {
        // A book whose cards were never asked for has nothing to store, so it is not parsed here.
        if (!cards_ || !cards_->Changed()) return false;
        stored_.text = cards_->Serialized();
        cards_->MarkStored();
        return true;
    }

  private:
    BookText& stored_;
    // A copy, because WriteBack assigns stored_.text while the cards still view these characters;
    // declared before cards_ so that it is destroyed after them.
    std::string text_;  // the text as read, which the cards view
    std::optional<vcard_book::VCardBook> cards_;
};

class MemoryBooks : public vcard_book::BookSet {
  public:
    explicit MemoryBooks(std::shared_ptr<BookTexts> texts) : texts_(std::move(texts)) {
        // Each book keeps a reference into the vector, so adding or removing texts while the books
        // live could leave it dangling.
        for (BookText& text : *texts_) books_.push_back(std::make_unique<MemoryBook>(text));
    }
    std::size_t BookCount() const override { return books_.size(); }
    vcard_book::StoredBook& Book(std::size_t index) override { return *books_.at(index); }

  private:
    std::shared_ptr<BookTexts> texts_;
    std::vector<std::unique_ptr<MemoryBook>> books_;
};

}  // namespace

std::shared_ptr<Session> CreateMemorySession(std::shared_ptr<BookTexts> books) {
    return vcard_book::CreateVCardSession(
        [books = std::move(books)]() -> vcard_book::OpenedStore {
            return {std::make_shared<MemoryBooks>(books), nullptr};
        },
        {});
}

}  // namespace orvantis::memory
