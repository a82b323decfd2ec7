#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "service/address_book_service.h"
#include "service/service_error.h"

// Entries that delegate to a real collection, with hooks to make calls fail, to hide the
// service's fast lookups (by name and of an entry's position), or to store added entries under
// other names.
class DecoratedEntries : public orvantis::EntryCollection {
  public:
    explicit DecoratedEntries(std::shared_ptr<orvantis::EntryCollection> inner)
        : inner_(std::move(inner)) {}

    bool failFind = false;
    bool hideFastLookup = false;
    int failAddAfter = -1;        // Add calls that succeed before every later one fails; -1: never
    int failItemAfter = -1;       // the same for Item
    std::string addedNameSuffix;  // Add stores every name with this after it

    int Count() override { return inner_->Count(); }
    std::shared_ptr<orvantis::Entry> Item(int position) override {
        if (failItemAfter == 0) throw orvantis::ServiceError("Item failed");
        if (failItemAfter > 0) --failItemAfter;
        return inner_->Item(position);
    }
    std::shared_ptr<orvantis::EntryCollection> Find(const std::string& filter) override {
        if (failFind) throw orvantis::ServiceError("Find failed");
        return inner_->Find(filter);
    }
    std::shared_ptr<orvantis::Entry> Add(const std::string& name, const std::string& address,
                                         const std::string& reserved,
                                         orvantis::EntryKind kind) override {
        if (failAddAfter == 0) throw orvantis::ServiceError("Add failed");
        if (failAddAfter > 0) --failAddAfter;
        return inner_->Add(name + addedNameSuffix, address, reserved, kind);
    }
    std::optional<int> PositionOfUserNamed(const std::string& name) override {
        if (hideFastLookup) return std::nullopt;
        return inner_->PositionOfUserNamed(name);
    }
    std::optional<int> PositionOf(orvantis::Entry& entry) override {
        if (hideFastLookup) return std::nullopt;
        return inner_->PositionOf(entry);
    }

  private:
    std::shared_ptr<orvantis::EntryCollection> inner_;
};

// A book list whose books hand out decorated entries.
class DecoratedBookList : public orvantis::Collection<orvantis::AddressBook> {
  public:
    using Decorate = std::function<void(DecoratedEntries&)>;
    DecoratedBookList(std::shared_ptr<orvantis::Collection<orvantis::AddressBook>> inner,
                      Decorate decorate)
        : inner_(std::move(inner)), decorate_(std::move(decorate)) {}

    int Count() override { return inner_->Count(); }
    std::shared_ptr<orvantis::AddressBook> Item(int position) override {
        return std::make_shared<Book>(inner_->Item(position), decorate_);
    }

  private:
    class Book : public orvantis::AddressBook {
      public:
        Book(std::shared_ptr<orvantis::AddressBook> inner, Decorate decorate)
            : inner_(std::move(inner)), decorate_(std::move(decorate)) {}
        std::string Name() override { return inner_->Name(); }
        std::shared_ptr<orvantis::EntryCollection> AddressBookEntries() override {
            auto entries = std::make_shared<DecoratedEntries>(inner_->AddressBookEntries());
            decorate_(*entries);
            return entries;
        }

      private:
        std::shared_ptr<orvantis::AddressBook> inner_;
        Decorate decorate_;
    };

    std::shared_ptr<orvantis::Collection<orvantis::AddressBook>> inner_;
    Decorate decorate_;
};
