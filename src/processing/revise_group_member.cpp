#include "base/text.h"
#include "processing/address_book_processor.h"
#include "service/name_filter.h"

namespace orvantis {

int AddressBookProcessor::ReviseGroupMember(EntryCollection& entries, Entry& group,
                                            int groupPosition, MemberCollection& members, int j) {
    host_.ProcessPendingEvents();
    const auto member = members.Item(j);
    const GroupMember at{group, members, j, *member};
    const auto referenced = member->ReferencedEntry();
    // A member that refers to a group keeps referring to it: no case below may point it at a
    // person, nor replace its group by a user entry.
    if (referenced != nullptr && referenced->Kind() == EntryKind::Group) return groupPosition;
    const std::string memberName = member->DisplayName();
    int searchCount = SearchCount(entries, memberName);
    const bool severalMembers = members.Count() >= 2;
    if (searchCount >= 1 && severalMembers) {
        if (const auto target = RepointTarget(entries, referenced, memberName)) {
            RepointToExistingUser(at, target, target == referenced, memberName);
            return groupPosition;
        }
        // The search matched only entries that cannot stand for the member (groups of its
        // name, or names that differ in case): the member is one of no user entry.
        searchCount = 0;
    }
    if (!severalMembers) {
        return ReplaceGroup(entries, at, groupPosition, searchCount >= 1, referenced.get(),
                            memberName);
    }
    return NewUserFromListMember(entries, at, groupPosition, referenced.get(), memberName,
                                 searchCount);
}

int AddressBookProcessor::SearchCount(EntryCollection& entries, const std::string& memberName) {
    try {
        WriteNameFilter(memberName, searchFilter_);
        return entries.Find(searchFilter_)->Count();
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
    const int found = FindEntryByName(entries, memberName);
    return found == -1 ? nullptr : entries.Item(found);
}

void AddressBookProcessor::RepointToExistingUser(const GroupMember& at,
                                                 const std::shared_ptr<Entry>& target,
                                                 bool referencedAlready,
                                                 const std::string& memberName) {
    // A member that already refers to its target, at the target's address, is left as it is:
    // nothing to ask, count or store, though the log tells of the member as for any other.
    if (referencedAlready && at.member.EmailAddress() == target->EmailAddress()) {
        Log({"   updated ", memberName, " to reflect new eMail Address"});
        return;
    }
    if (!ConfirmIfTicked({"Revise group member ", memberName,
                          " to existing address book user of the same name?"})) {
        return;
    }
    const std::string before =
        settings_.changes != nullptr ? at.member.EmailAddress() : std::string();
    at.members.Replace(at.j, target);
    Log({"   updated ", memberName, " to reflect new eMail Address"});
    ++summary_.membersRepointed;
    if (settings_.changes != nullptr)
        RecordMember(at.group, memberName, before, target->EmailAddress());
}

std::string AddressBookProcessor::RevisedMemberAddress(const std::string& memberAddress,
                                                       Entry* referenced) {
    return referenced != nullptr ? referenced->EmailAddress()
                                 : rewriter_.RewriteAddress(memberAddress);
}

int AddressBookProcessor::ReplaceGroup(EntryCollection& entries, const GroupMember& at,
                                       int groupPosition, bool memberFound, Entry* referenced,
                                       const std::string& memberName) {
    const std::string name = at.group.DisplayName();
    const std::string memberAddress = at.member.EmailAddress();
    const std::string newAddress = RevisedMemberAddress(memberAddress, referenced);
    if (memberFound) {
        if (!MayStore(memberAddress, newAddress)) return groupPosition;
        if (!ConfirmIfTicked({"Create new user ", name, " at ", memberAddress,
                              " in place of existing group ", name, "?"})) {
            return groupPosition;
        }
    } else {
        if (newAddress == memberAddress || !MayStore(memberAddress, newAddress))
            return groupPosition;
        if (!ConfirmIfTicked({"Revise group member ", memberName, " from ", memberAddress, " to ",
                              newAddress, "?"})) {
            return groupPosition;
        }
    }
    return ReplaceGroupWithUser(entries, at.group, groupPosition, name, newAddress);
}

int AddressBookProcessor::ReplaceGroupWithUser(EntryCollection& entries, Entry& group,
                                               int groupPosition, const std::string& name,
                                               const std::string& newAddress) {
    // A run that stopped after making the user entry and before the group's deletion reached
    // the store left that entry behind: this run only deletes the group, so that the name
    // never stands for two entries.
    const int made = FindEntryByName(entries, name);
    if (made != -1 && entries.Item(made)->EmailAddress() == newAddress) {
        group.Delete();
        Log({"   deleting group ", name, " from address book"});
        Log({"   replacement user entry ", name, " is ", newAddress, " already there"});
        ++summary_.entriesDeleted;
        Record(RunChange::Kind::Deleted, name, {}, {});
        return groupPosition - 1;
    }
    // The user entry is made before the group goes, so that a failing add loses nothing; each
    // line is logged once its step has happened.
    const auto added = entries.Add(name, newAddress, "", EntryKind::User);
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
    return landed == -1 || landed >= groupPosition ? groupPosition - 1 : groupPosition;
}

int AddressBookProcessor::NewUserFromListMember(EntryCollection& entries, const GroupMember& at,
                                                int groupPosition, Entry* referenced,
                                                const std::string& memberName, int searchCount) {
    const std::string memberAddress = at.member.EmailAddress();
    const std::string newAddress = RevisedMemberAddress(memberAddress, referenced);
    if (newAddress == memberAddress || !MayStore(memberAddress, newAddress)) return groupPosition;
    const std::string name = NewEntryName(memberName, memberAddress, newAddress, searchCount);
    if (!ConfirmIfTicked({"Create new user ", name, " at ", newAddress, " from list member ",
                          memberName, "?"})) {
        return groupPosition;
    }
    const auto added = entries.Add(name, newAddress, "", EntryKind::User);
    Log({"   created new user entry ", name, " is ", newAddress});
    ++summary_.entriesCreated;
    Record(RunChange::Kind::Created, name, {}, newAddress);
    // Looked up and read before the member is replaced, so that a failing read never loses the
    // member. A service that stored the name otherwise is asked for the name it stored.
    int found = FindEntryByName(entries, name);
    if (found == -1) found = FindEntryByName(entries, added->DisplayName());
    if (found == -1) return groupPosition;
    const auto entry = entries.Item(found);
    // A new entry at or before the group's position moved the group one on: the pass must go
    // on after the group, not visit it again.
    if (PositionOfAdded(entries, *added, name) <= groupPosition) ++groupPosition;
    at.members.Replace(at.j, entry);
    Log({"   updated list members to reflect new eMail Address"});
    ++summary_.membersRepointed;
    RecordMember(at.group, memberName, memberAddress, newAddress);
    return groupPosition;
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
