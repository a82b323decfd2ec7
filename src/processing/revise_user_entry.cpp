/*
 * Rewrites the addresses of a user entry by the run's rules, and holds the helpers that refuse and
 * record changes. Kept addresses are dropped first if the settings say so, then the main address
 * is revised, then the other ones. A new address is stored only if it passes the e-mail check and
 * the question, where one is asked, is not declined; it is then logged, counted and recorded. The
 * group revision shares MayStore, Record and RecordMember.
 */
#include "base/email_address_check.h"
#include "processing/address_book_processor.h"

namespace orvantis {

void AddressBookProcessor::ReviseUserEntry(const std::string& prefix, Entry& entry) {
    if (settings_.dropKept) DropKeptAddresses(prefix, entry);
    const std::string oldAddress = entry.EmailAddress();
    const std::string newAddress = rewriter_.RewriteAddress(oldAddress);
    // KeepsOld takes no address, so it is read right after the rewrite it goes with, before
    // ReviseOtherAddresses rewrites more.
    const bool keepOld = rewriter_.KeepsOld();
    const std::string displayName = entry.DisplayName();
    // Settled before the question, so that the user is not asked about an address that would be
    // refused.
    const bool storable = newAddress == oldAddress || IsEmailAddress(newAddress);
    const bool changes =
        newAddress != oldAddress && storable &&
        ConfirmIfTicked({"Change ", displayName, " from ", oldAddress, " to ", newAddress, "?"});
    if (changes) {
        Log({prefix, displayName, " was ", oldAddress, " now ", newAddress});
        entry.SetEmailAddress(newAddress);
        ++summary_.addressesChanged;
        Record(RunChange::Kind::Address, displayName, oldAddress, newAddress);
        if (keepOld && entry.KeepAddress(oldAddress)) {
            Log({"   kept ", oldAddress, " beside it, until a run drops it"});
            Record(RunChange::Kind::Kept, displayName, oldAddress, {});
        } else if (keepOld) {
            Log({"   ", oldAddress, " not kept: this address book keeps one address an entry"});
        }
    } else {
        Log({prefix, displayName, " is ", oldAddress, " (unchanged)."});
        // Called for its log line and its count only: the answer is known to be false here.
        if (!storable) (void)MayStore(oldAddress, newAddress);
    }
    ReviseOtherAddresses(prefix, entry, displayName);
}

void AddressBookProcessor::ReviseOtherAddresses(const std::string& prefix, Entry& entry,
                                                const std::string& displayName) {
    // The list is read once and index is a place in it. A skipped address still uses up its place:
    // with the first of two declined, the second is stored at index 1.
    const std::vector<std::string> others = entry.OtherEmailAddresses();
    for (std::size_t index = 0; index < others.size(); ++index) {
        const std::string& oldAddress = others[index];
        const std::string newAddress = rewriter_.RewriteAddress(oldAddress);
        if (newAddress == oldAddress || !MayStore(oldAddress, newAddress) ||
            !ConfirmIfTicked(
                {"Change ", displayName, " from ", oldAddress, " to ", newAddress, "?"})) {
            continue;
        }
        Log({prefix, displayName, " was ", oldAddress, " now ", newAddress});
        entry.SetOtherEmailAddress(index, newAddress);
        ++summary_.addressesChanged;
        Record(RunChange::Kind::Address, displayName, oldAddress, newAddress);
    }
}

void AddressBookProcessor::DropKeptAddresses(const std::string& prefix, Entry& entry) {
    const std::vector<std::string> dropped = entry.DropKeptAddresses();
    if (dropped.empty()) return;
    const std::string displayName = entry.DisplayName();
    // The entry has already let go of these, with no question asked here; each still counts as a
    // changed address.
    for (const std::string& address : dropped) {
        Log({prefix, displayName, " no longer keeps ", address});
        ++summary_.addressesChanged;
        Record(RunChange::Kind::Dropped, displayName, address, {});
    }
}

bool AddressBookProcessor::MayStore(const std::string& oldAddress, const std::string& newAddress) {
    if (newAddress == oldAddress || IsEmailAddress(newAddress)) return true;
    Log({"   not changed: ", oldAddress, " would become ", newAddress,
         ", which is not an e-mail address"});
    ++summary_.addressesRefused;
    return false;
}

void AddressBookProcessor::Record(RunChange::Kind kind, const std::string& name,
                                  const std::string& before, const std::string& after) {
    if (settings_.changes == nullptr) return;
    settings_.changes->push_back({kind, bookName_, name, before, after});
}

void AddressBookProcessor::RecordMember(Entry& group, const std::string& memberName,
                                        const std::string& before, const std::string& after) {
    // Tested here as well as in Record, so that the group's name is not read for nothing.
    if (settings_.changes == nullptr) return;
    Record(RunChange::Kind::Member, group.DisplayName() + " / " + memberName, before, after);
}

}  // namespace orvantis
