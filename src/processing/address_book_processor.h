#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "processing/run_changes.h"
#include "processing/run_control.h"
#include "processing/run_host.h"
#include "processing/run_log_file.h"
#include "processing/run_record.h"
#include "processing/run_summary.h"
#include "rewrite/address_rewriter.h"
#include "service/address_book_service.h"

namespace orvantis {

struct RunSettings {
    std::filesystem::path logFile;
    // Nothing is written back and no log file is written; the run works on the session's
    // in-memory state only.
    bool dryRun = false;
    // Where the run records each change it makes (a preview's list); null: not recorded.
    std::vector<RunChange>* changes = nullptr;
    // The program's home, where a run that wrote books leaves its record (RunRecord) for undo,
    // and the service address it names; an empty home: no record.
    std::filesystem::path home{};
    std::string service{};
    // Each user entry first loses the addresses an earlier run kept beside its new ones
    // (KEEPOLD), each told in the log.
    bool dropKept = false;
};

enum class RunOutcome {
    Completed,  // every selected book done, changes written back, log saved
    // The user confirmed the stop question: the changes so far were written back and the log
    // saved, ending with the line that says where the run stopped; the host was told to end
    // the program.
    Stopped,
    // No book was selected: nothing was run, and an earlier log file was left as it was.
    NothingSelected,
    // There is no rule: no book was changed, and the log says so (kNoRulesLine). Without rules
    // pass 2 would still replace one-member groups and repoint members.
    NoRules,
};

inline constexpr const char* kNoRulesLine =
    "NO RULES--> the instruction file gives no rule: no address book was changed";

// What the window and the command line say when no book is selected.
inline constexpr const char* kNothingSelected =
    "No address book is selected: select the books to process. Nothing was run, and the log "
    "of the last run was left as it was";

// The processing run over the selected address books: pass 1 rewrites the address of every
// user entry, pass 2 revises every group's members. Service failures pass to the caller
// (after what was done has been written back); the run log file is then not written.
class AddressBookProcessor {
  public:
    AddressBookProcessor(RunControl& control, RunHost& host, AddressRewriter& rewriter,
                         Session* session, std::shared_ptr<Collection<AddressBook>> bookList,
                         RunSettings settings);

    RunOutcome ProcessAddressBooks();
    // What the run did so far; once it completed, also the books written back.
    [[nodiscard]] const RunSummary& Summary() const { return summary_; }

    void ReviseUserEntry(const std::string& prefix, Entry& entry);
    // Revises member j of group, which stands at groupPosition of entries; gives the position
    // at which pass 2 stands after it (the group may have gone, or moved one on).
    [[nodiscard]] int ReviseGroupMember(EntryCollection& entries, Entry& group, int groupPosition,
                                        MemberCollection& members, int j);
    // The first position in entries of a user entry whose display name equals name byte for
    // byte, or -1. Only a user entry can stand for a member that holds a person's address, so
    // entries of other kinds (a group of the same name) are passed over.
    [[nodiscard]] static int FindEntryByName(EntryCollection& entries, const std::string& name);

  private:
    // A member of a group being revised: the group, its members, the member's position among
    // them (from 1) and the member.
    struct GroupMember {
        Entry& group;
        MemberCollection& members;
        int j;
        Member& member;
    };

    [[nodiscard]] bool ProcessSelectedBooks();
    // Pass 1 counts the book's groups for pass 2's progress, in groupCount.
    [[nodiscard]] bool RunPass1(EntryCollection& entries, int& groupCount);
    // Both passes end early, false, when the user confirmed a stop.
    [[nodiscard]] bool RunPass2(EntryCollection& entries, int groupCount);
    // When a stop was asked, asks the stop question; confirmed, the run's work is stored and
    // its log saved, ending with the line made of where, and the program ends.
    [[nodiscard]] bool StopConfirmed(std::initializer_list<std::string_view> where);
    // The log file the run writes as it goes; a file that cannot be written is told after
    // the books are written back, as the run's last failure.
    void OpenLogFile();
    void FinishRun();
    // The log of a run without rules: the one line that says nothing was changed.
    void SaveNoRulesLog();
    // Adds a book the write back stored to the run's record, for undo; a record that cannot be
    // written is told as the run's last failure.
    void RecordStored(const BookWritten& book);
    // Saves the log of a failed run that stored anything, ending with the failure; gives what
    // to add to the failure's text.
    [[nodiscard]] std::string SaveFailedRunLog(const std::string& failure);
    // Writes back what a run that failed during its passes did; gives what to add to the
    // failure's text: the write back's own failure, or which books it wrote.
    [[nodiscard]] std::string WriteBackAfterFailure();

    // The entry's addresses besides EmailAddress, where the service has them: each rewritten
    // by the same rules, asked and logged as the first is; an unchanged one logs nothing.
    // Removes the addresses that an earlier run kept on the entry (KEEPOLD), each logged and
    // counted as a change.
    void DropKeptAddresses(const std::string& prefix, Entry& entry);
    void ReviseOtherAddresses(const std::string& prefix, Entry& entry,
                              const std::string& displayName);
    [[nodiscard]] int SearchCount(EntryCollection& entries, const std::string& memberName);
    // The member steps below act on one member of a group; referenced is the entry of the book
    // it refers to, or null. A member that is pointed at another entry is replaced in its place
    // (MemberCollection::Replace). Those that may move the group give pass 2's position after
    // them, as ReviseGroupMember.

    // The user entry that a member of a group of two or more is pointed at: the entry it
    // refers to when that bears its name, else the first user entry of its name; null when
    // there is none.
    [[nodiscard]] std::shared_ptr<Entry> RepointTarget(EntryCollection& entries,
                                                       const std::shared_ptr<Entry>& referenced,
                                                       const std::string& memberName);
    // referencedAlready: the member refers to target now.
    void RepointToExistingUser(const GroupMember& at, const std::shared_ptr<Entry>& target,
                               bool referencedAlready, const std::string& memberName);
    [[nodiscard]] int ReplaceGroup(EntryCollection& entries, const GroupMember& at,
                                   int groupPosition, bool memberFound, Entry* referenced,
                                   const std::string& memberName);
    [[nodiscard]] int NewUserFromListMember(EntryCollection& entries, const GroupMember& at,
                                            int groupPosition, Entry* referenced,
                                            const std::string& memberName, int searchCount);
    [[nodiscard]] int ReplaceGroupWithUser(EntryCollection& entries, Entry& group,
                                           int groupPosition, const std::string& name,
                                           const std::string& newAddress);
    // The name of the entry made for a list member: the rule's (NewDisplayName) when the
    // search failed, else the member's, unless that is its old address.
    [[nodiscard]] std::string NewEntryName(const std::string& memberName,
                                           const std::string& memberAddress,
                                           const std::string& newAddress, int searchCount);
    // The member's address as the run stores it: a member that refers to an entry of the book
    // (referenced, else null) gives that entry's address, which pass 1 has already revised, so
    // it is taken as it is (a list that holds a copy of the address may still hold the old
    // one); an address the member holds itself is rewritten.
    [[nodiscard]] std::string RevisedMemberAddress(const std::string& memberAddress,
                                                   Entry* referenced);
    // The position of an entry just added: as the service tells it, else found by name.
    [[nodiscard]] int PositionOfAdded(EntryCollection& entries, Entry& added,
                                      const std::string& name);
    // Whether newAddress, the rules' rewrite of oldAddress, may be stored: when it is not an
    // e-mail address (IsEmailAddress), the log says so and nothing is changed.
    [[nodiscard]] bool MayStore(const std::string& oldAddress, const std::string& newAddress);
    // Records a change of the current book, when the run records them.
    void Record(RunChange::Kind kind, const std::string& name, const std::string& before,
                const std::string& after);
    // The same for a member of group repointed from before to after.
    void RecordMember(Entry& group, const std::string& memberName, const std::string& before,
                      const std::string& after);
    // Asks when the prompt box is ticked, unless an earlier answer answered the rest; true when
    // the step may go ahead. The question is made of its pieces only when it is asked.
    [[nodiscard]] bool ConfirmIfTicked(std::initializer_list<std::string_view> question);
    // Appends the log line made of the pieces. The line is built in a buffer kept from line to
    // line, so that logging stops allocating once the buffer has grown.
    void Log(std::initializer_list<std::string_view> pieces);

    RunControl& control_;
    RunHost& host_;
    AddressRewriter& rewriter_;
    Session* session_;
    std::shared_ptr<Collection<AddressBook>> bookList_;
    RunSettings settings_;
    std::optional<RunLogFile> logFile_;
    std::string logFailure_;  // why the log file could not be written, once it failed
    std::optional<RunRecordWriter> record_;  // made with the first book stored
    std::string recordFailure_;              // why the record could not be written
    bool logSaved_ = false;                  // the log file was committed
    bool programEnded_ = false;              // the host ended the program: the session may be gone
    // The answer given to every later question of the run (Yes to all, No to all, Stop).
    std::optional<bool> answerForAll_;
    bool stopAnswered_ = false;  // a question was answered Stop
    std::string bookName_;       // of the book the passes are on
    std::string logLine_;
    std::string searchFilter_;  // kept from search to search, as the log line is
    RunSummary summary_;
};

}  // namespace orvantis
