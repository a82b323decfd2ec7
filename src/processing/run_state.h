#pragma once

#include <memory>

#include "service/address_book_service.h"

namespace orvantis {

// The run's module-level slots. They keep their last values after a run, are overwritten by
// the next, and are released by the program end sequence.
struct RunState {
    bool RunActive = false;
    bool ExitRequested = false;
    std::shared_ptr<AddressBook> CurrentBook;
    std::shared_ptr<EntryCollection> BookEntries;
    int EntryCount = 0;
    std::shared_ptr<Entry> CurrentEntry;
    std::shared_ptr<MemberCollection> GroupMembers;
    std::shared_ptr<Member> CurrentMember;
    std::shared_ptr<EntryCollection> FoundEntries;

    void Release() {
        CurrentBook.reset();
        BookEntries.reset();
        CurrentEntry.reset();
        GroupMembers.reset();
        CurrentMember.reset();
        FoundEntries.reset();
    }
};

}  // namespace orvantis
