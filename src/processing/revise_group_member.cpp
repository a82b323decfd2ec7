#include "base/text.h"
#include "processing/address_book_processor.h"
#include "service/name_filter.h"

namespace orvantis {

void AddressBookProcessor::ReviseGroupMember(EntryCollection& entries, Entry& group,
                                             int& groupPosition, MemberCollection& members, int j) {
    host_.ProcessPendingEvents();
    state_.CurrentMember = members.Item(j);
    const auto referenced = state_.CurrentMember->ReferencedEntry();
    // A member that refers to a group keeps referring to it: no case below may point it at a
    // person, nor replace its group by a user entry.
    if (referenced != nullptr && referenced->ObjType() == kGroupEntry) return;
    const std::string memberName = state_.CurrentMember->DisplayName();
    int searchCount = SearchCount(entries, memberName);
    const bool severalMembers = members.Count() >= 2;
    if (searchCount >= 1 && severalMembers) {
        if (const auto target = RepointTarget(entries, referenced, memberName)) {
            RepointToExistingUser(members, j, target, target == referenced, memberName);
            return;
        }
        // The search matched only entries that cannot stand for the member (groups of its
        // name, or names that differ in case): the member is one of no user entry.
        searchCount = 0;
    }
    if (!severalMembers) {
        ReplaceGroup(entries, group, groupPosition, searchCount >= 1, referenced.get(), memberName);
    } else {
        NewUserFromListMember(entries, members, j, groupPosition, referenced.get(), memberName,
                              searchCount);
    }
}

int AddressBookProcessor::SearchCount(EntryCollection& entries, const std::string& memberName) {
    try {
        WriteNameFilter(memberName, searchFilter_);
        state_.FoundEntries = entries.Find(searchFilter_);
        return state_.FoundEntries->Count();
    } catch (const std::exception&) {
        return -1;  // a failed search counts as one that found nothing
    }
}

std::shared_ptr<Entry> AddressBookProcessor::RepointTarget(EntryCollection& entries,
                                                           const std::shared_ptr<Entry>& referenced,
                                                           const std::string& memberName) {
    // Of the entries that share the name, the member keeps the one it refers to, so that a
    // group never swaps one person for a namesake.
    if (referenced != nullptr && referenced->DisplayName() == memberName) return referenced;
    const int found = FindEntryByName(memberName);
    return found == -1 ? nullptr : entries.Item(found);
}

void AddressBookProcessor::RepointToExistingUser(MemberCollection& members, int j,
                                                 const std::shared_ptr<Entry>& target,
                                                 bool referencedAlready,
                                                 const std::string& memberName) {
    // A member that already refers to its target, at the target's address, is left as it is:
    // nothing to ask, count or store, though the log tells of the member as for any other.
    if (referencedAlready && state_.CurrentMember->EmailAddress() == target->EmailAddress()) {
        Log({"   updated ", memberName, " to reflect new eMail Address"});
        return;
    }
    if (!ConfirmIfTicked({"Revise group member ", memberName,
                          " to existing address book user of the same name?"})) {
        return;
    }
    const std::string before =
        settings_.changes != nullptr ? state_.CurrentMember->EmailAddress() : std::string();
    members.Replace(j, target);
    Log({"   updated ", memberName, " to reflect new eMail Address"});
    ++summary_.membersRepointed;
    if (settings_.changes != nullptr) RecordMember(memberName, before, target->EmailAddress());
}

std::string AddressBookProcessor::RevisedMemberAddress(const std::string& memberAddress,
                                                       Entry* referenced) {
    return referenced != nullptr ? referenced->EmailAddress()
                                 : rewriter_.RewriteAddress(memberAddress);
}

void AddressBookProcessor::ReplaceGroup(EntryCollection& entries, Entry& group, int& groupPosition,
                                        bool memberFound, Entry* referenced,
                                        const std::string& memberName) {
    const std::string name = group.DisplayName();
    const std::string memberAddress = state_.CurrentMember->EmailAddress();
    const std::string newAddress = RevisedMemberAddress(memberAddress, referenced);
    if (memberFound) {
        if (!MayStore(memberAddress, newAddress)) return;
        if (!ConfirmIfTicked({"Create new user ", name, " at ", memberAddress,
                              " in place of existing group ", name, "?"})) {
            return;
        }
    } else {
        if (newAddress == memberAddress || !MayStore(memberAddress, newAddress)) return;
        if (!ConfirmIfTicked({"Revise group member ", memberName, " from ", memberAddress, " to ",
                              newAddress, "?"})) {
            return;
        }
    }
    ReplaceGroupWithUser(entries, group, groupPosition, name, newAddress);
}

void AddressBookProcessor::ReplaceGroupWithUser(EntryCollection& entries, Entry& group,
                                                int& groupPosition, const std::string& name,
                                                const std::string& newAddress) {
    // A run that stopped after making the user entry and before the group's deletion reached
    // the store left that entry behind: this run only deletes the group, so that the name
    // never stands for two entries.
    const int made = FindEntryByName(name);
    if (made != -1 && entries.Item(made)->EmailAddress() == newAddress) {
        group.Delete();
        Log({"   deleting group ", name, " from address book"});
        Log({"   replacement user entry ", name, " is ", newAddress, " already there"});
        ++summary_.entriesDeleted;
        Record(RunChange::Kind::Deleted, name, {}, {});
        --groupPosition;
        return;
    }
    // The user entry is made before the group goes, so that a failing add loses nothing; each
    // line is logged once its step has happened.
    const auto added = entries.Add(name, newAddress, "", kUserEntry);
    group.Delete();
    Log({"   deleting group ", name, " from address book"});
    Log({"   creating replacement user entry ", name, " is ", newAddress});
    ++summary_.entriesDeleted;
    ++summary_.entriesCreated;
    Record(RunChange::Kind::Deleted, name, {}, {});
    Record(RunChange::Kind::Created, name, {}, newAddress);
    // The group left its position. Unless the new entry took a place before it, the entry
    // that followed the group now stands there, and the pass must go on from it.
    const int landed = PositionOfAdded(entries, *added, name);
    if (landed == -1 || landed >= groupPosition) --groupPosition;
}

void AddressBookProcessor::NewUserFromListMember(EntryCollection& entries,
                                                 MemberCollection& members, int j,
                                                 int& groupPosition, Entry* referenced,
                                                 const std::string& memberName, int searchCount) {
    const std::string memberAddress = state_.CurrentMember->EmailAddress();
    const std::string newAddress = RevisedMemberAddress(memberAddress, referenced);
    if (newAddress == memberAddress || !MayStore(memberAddress, newAddress)) return;
    const std::string name = NewEntryName(memberName, memberAddress, newAddress, searchCount);
    if (!ConfirmIfTicked({"Create new user ", name, " at ", newAddress, " from list member ",
                          memberName, "?"})) {
        return;
    }
    const auto added = entries.Add(name, newAddress, "", kUserEntry);
    Log({"   created new user entry ", name, " is ", newAddress});
    ++summary_.entriesCreated;
    Record(RunChange::Kind::Created, name, {}, newAddress);
    // Looked up and read before the member is replaced, so that a failing read never loses the
    // member. A service that stored the name otherwise is asked for the name it stored.
    int found = FindEntryByName(name);
    if (found == -1) found = FindEntryByName(added->DisplayName());
    if (found == -1) return;
    const auto entry = entries.Item(found);
    // A new entry at or before the group's position moved the group one on: the pass must go
    // on after the group, not visit it again.
    if (PositionOfAdded(entries, *added, name) <= groupPosition) ++groupPosition;
    members.Replace(j, entry);
    Log({"   updated list members to reflect new eMail Address"});
    ++summary_.membersRepointed;
    RecordMember(memberName, memberAddress, newAddress);
}

std::string AddressBookProcessor::NewEntryName(const std::string& memberName,
                                               const std::string& memberAddress,
                                               const std::string& newAddress, int searchCount) {
    if (searchCount == -1) return rewriter_.NewDisplayName();
    // A member shown by its address (a mailto: member without a name) would give the new
    // entry the address it moves away from as its name: the rule's name, else the new address.
    if (!AsciiEqualsIgnoreCase(memberName, memberAddress)) return memberName;
    return rewriter_.NewDisplayName().empty() ? newAddress : rewriter_.NewDisplayName();
}

}  // namespace orvantis
