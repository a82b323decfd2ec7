#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "processing/run_host.h"
#include "processing/run_state.h"
#include "rewrite/address_rewriter.h"
#include "service/address_book_service.h"

namespace orvantis {

struct RunSettings {
    std::filesystem::path logFile;
    // Nothing is written back and no log file is written; the run works on the session's
    // in-memory state only.
    bool dryRun = false;
};

enum class RunOutcome {
    Completed,  // every selected book done, changes written back, log saved
    Stopped,    // the user confirmed the stop question; the host was told to end the program
};

// The processing run over the selected address books: pass 1 rewrites the address of every
// user entry, pass 2 revises every group's members. Service failures pass to the caller
// (after what was done has been written back); the run log file is then not written.
class AddressBookProcessor {
  public:
    AddressBookProcessor(RunState& state, RunHost& host, AddressRewriter& rewriter,
                         Session* session, std::shared_ptr<Collection<AddressBook>> bookList,
                         RunSettings settings);

    RunOutcome ProcessAddressBooks();

    void ReviseUserEntry(const std::string& prefix, Entry& entry);
    // May advance groupPosition by one.
    void ReviseGroupMember(EntryCollection& entries, Entry& group, int& groupPosition,
                           MemberCollection& members, int j);
    // The first position in the current book whose display name equals name byte for byte,
    // or -1.
    [[nodiscard]] int FindEntryByName(const std::string& name);

  private:
    [[nodiscard]] bool ProcessSelectedBooks();
    [[nodiscard]] bool RunPass1(const std::string& bookName);
    void RunPass2(const std::string& bookName);
    void FinishRun();
    [[nodiscard]] std::string WriteBackAfterFailure();

    [[nodiscard]] int SearchCount(EntryCollection& entries, const std::string& memberName);
    // The member steps below act on the member read last, state_.CurrentMember.
    void RepointToExistingUser(EntryCollection& entries, Entry& group,
                               const std::string& memberName);
    void ReplaceGroup(EntryCollection& entries, Entry& group, int groupPosition, bool memberFound,
                      const std::string& memberName);
    void NewUserFromListMember(EntryCollection& entries, Entry& group, int& groupPosition,
                               const std::string& memberName, int searchCount);
    void ReplaceGroupWithUser(EntryCollection& entries, int groupPosition, const std::string& name,
                              const std::string& newAddress);
    // Asks when the prompt box is ticked; true when the step may go ahead. The question is
    // made of its pieces only when it is asked.
    [[nodiscard]] bool ConfirmIfTicked(std::initializer_list<std::string_view> question);
    // Appends the log line made of the pieces. The line is built in a buffer kept from line to
    // line, so that logging stops allocating once the buffer has grown.
    void Log(std::initializer_list<std::string_view> pieces);

    RunState& state_;
    RunHost& host_;
    AddressRewriter& rewriter_;
    Session* session_;
    std::shared_ptr<Collection<AddressBook>> bookList_;
    RunSettings settings_;
    std::string logLine_;
    std::string searchFilter_;  // kept from search to search, as the log line is
};

}  // namespace orvantis
