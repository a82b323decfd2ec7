#include "processing/address_book_processor.h"
#include "processing/name_filter.h"
#include "rules/text.h"

namespace orvantis {

void AddressBookProcessor::ReviseGroupMember(EntryCollection& entries, Entry& group,
                                             int& groupPosition, MemberCollection& members, int j) {
    host_.ProcessPendingEvents();
    state_.CurrentMember = members.Item(j);
    const std::string memberName = state_.CurrentMember->DisplayName();
    const int searchCount = SearchCount(entries, memberName);
    const bool severalMembers = members.Count() >= 2;
    if (searchCount >= 1 && severalMembers) {
        RepointToExistingUser(entries, group, memberName);
    } else if (!severalMembers) {
        ReplaceGroup(entries, group, groupPosition, searchCount >= 1, memberName);
    } else {
        NewUserFromListMember(entries, group, groupPosition, memberName, searchCount);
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

void AddressBookProcessor::RepointToExistingUser(EntryCollection& entries, Entry& group,
                                                 const std::string& memberName) {
    if (!ConfirmIfTicked({"Revise group member ", memberName,
                          " to existing address book user of the same name?"})) {
        return;
    }
    const auto& member = state_.CurrentMember;
    // Of the entries that share the name, the member keeps the one it refers to, so that a
    // group never swaps one person for a namesake.
    auto entry = member->ReferencedEntry();
    if (entry == nullptr || entry->DisplayName() != memberName) {
        // Looked up and read before the member is removed, so that a name the search matched
        // only ignoring case, or a failing read, never loses the member.
        const int found = FindEntryByName(memberName);
        if (found == -1) return;
        entry = entries.Item(found);
    }
    member->Delete();
    group.Members()->Add(entry);
    Log({"   updated ", memberName, " to reflect new eMail Address"});
}

void AddressBookProcessor::ReplaceGroup(EntryCollection& entries, Entry& group, int groupPosition,
                                        bool memberFound, const std::string& memberName) {
    const std::string name = group.DisplayName();
    const std::string memberAddress = state_.CurrentMember->EmailAddress();
    const std::string newAddress = rewriter_.RewriteAddress(memberAddress);
    if (memberFound) {
        if (!ConfirmIfTicked({"Create new user ", name, " at ", memberAddress,
                              " in place of existing group ", name, "?"})) {
            return;
        }
    } else {
        if (newAddress == memberAddress) return;
        if (!ConfirmIfTicked({"Revise group member ", memberName, " from ", memberAddress, " to ",
                              newAddress, "?"})) {
            return;
        }
    }
    ReplaceGroupWithUser(entries, groupPosition, name, newAddress);
}

void AddressBookProcessor::ReplaceGroupWithUser(EntryCollection& entries, int groupPosition,
                                                const std::string& name,
                                                const std::string& newAddress) {
    const auto oldGroup = entries.Item(groupPosition);
    Log({"   deleting group ", name, " from address book"});
    // The user entry is made before the group goes, so that a failing add loses nothing.
    entries.Add(name, newAddress, "", kUserEntry);
    oldGroup->Delete();
    Log({"   creating replacement user entry ", name, " is ", newAddress});
}

void AddressBookProcessor::NewUserFromListMember(EntryCollection& entries, Entry& group,
                                                 int& groupPosition, const std::string& memberName,
                                                 int searchCount) {
    const std::string memberAddress = state_.CurrentMember->EmailAddress();
    const std::string newAddress = rewriter_.RewriteAddress(memberAddress);
    if (newAddress == memberAddress) return;
    const std::string name = searchCount == -1 ? rewriter_.NewDisplayName() : memberName;
    if (!ConfirmIfTicked({"Create new user ", name, " at ", newAddress, " from list member ",
                          memberName, "?"})) {
        return;
    }
    const auto added = entries.Add(name, newAddress, "", kUserEntry);
    Log({"   created new user entry ", name, " is ", newAddress});
    // Looked up and read before the member is removed (see RepointToExistingUser). A service
    // that stored the name otherwise is asked for the name it stored: the group position must
    // count the new entry, or a group that it lands before is visited again without end.
    int found = FindEntryByName(name);
    if (found == -1) found = FindEntryByName(added->DisplayName());
    if (found == -1) return;
    const auto entry = entries.Item(found);
    state_.CurrentMember->Delete();
    if (found < groupPosition) ++groupPosition;
    group.Members()->Add(entry);
    Log({"   updated list members to reflect new eMail Address"});
}

}  // namespace orvantis
