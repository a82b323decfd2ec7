#include <algorithm>
#include <future>

#include "base/path_text.h"
#include "base/text.h"
#include "processing/address_book_processor.h"
#include "processing/run_progress.h"
#include "processing/run_record.h"
#include "service/service_error.h"

namespace orvantis {

namespace {

constexpr const char* kStopQuestion = "Exit this application before completion?";
// Added to a log file's failure, which comes after the books were stored.
constexpr const char* kBooksWrittenBack = "; the changes to the address books were written back";

// The host is told of the service's waits for a busy peer and of the books it writes back, and
// the run's record of each book stored, for as long as the run lasts; a session that the ending
// program released is not touched again.
class RunNotices {
  public:
    RunNotices(Session* session, RunHost& host, const bool& programEnded,
               std::function<void(const BookWritten&)> stored)
        : session_(session), programEnded_(programEnded) {
        if (session_ == nullptr) return;
        session_->SetBusyNotice([&host](const std::string& call) { host.ShowWaiting(call); });
        session_->SetWriteBackNotice([&host](const std::string& book, int index, int count) {
            host.ShowProgress(book, kWriteBackPass, index, count);
        });
        session_->SetStoredNotice(std::move(stored));
    }
    ~RunNotices() {
        if (session_ == nullptr || programEnded_) return;
        session_->SetBusyNotice({});
        session_->SetWriteBackNotice({});
        session_->SetStoredNotice({});
    }
    RunNotices(const RunNotices&) = delete;
    RunNotices& operator=(const RunNotices&) = delete;

  private:
    Session* session_;
    const bool& programEnded_;
};

}  // namespace

AddressBookProcessor::AddressBookProcessor(RunControl& control, RunHost& host,
                                           AddressRewriter& rewriter, Session* session,
                                           std::shared_ptr<Collection<AddressBook>> bookList,
                                           RunSettings settings)
    : control_(control),
      host_(host),
      rewriter_(rewriter),
      session_(session),
      bookList_(std::move(bookList)),
      settings_(std::move(settings)) {}

RunOutcome AddressBookProcessor::ProcessAddressBooks() {
    // A run over no book would only replace the last run's log, its only record, with nothing.
    if (!AnyRowSelected(host_)) return RunOutcome::NothingSelected;
    OpenLogFile();
    if (!rewriter_.HasRules()) {
        SaveNoRulesLog();
        return RunOutcome::NoRules;
    }
    const RunNotices notices(session_, host_, programEnded_,
                             [this](const BookWritten& book) { RecordStored(book); });
    control_.stopRequested_ = false;
    answerForAll_.reset();
    stopAnswered_ = false;
    control_.active_ = true;
    bool finishing = false;
    try {
        const bool completed = ProcessSelectedBooks();
        finishing = true;
        if (completed) FinishRun();
        host_.ShowProgress({}, 0, 0, 0);
        control_.active_ = false;
        return completed ? RunOutcome::Completed : RunOutcome::Stopped;
    } catch (const std::exception& failure) {
        control_.active_ = false;
        // A failure while finishing tells of the write back itself, which is not tried again;
        // one during the passes is followed by writing back what was done, and says which
        // books that wrote.
        const std::string afterwards = finishing ? std::string() : WriteBackAfterFailure();
        host_.ShowProgress({}, 0, 0, 0);
        const std::string record = recordFailure_.empty() ? std::string() : "; " + recordFailure_;
        const std::string log = SaveFailedRunLog(failure.what() + afterwards);
        if (afterwards.empty() && record.empty() && log.empty()) throw;
        throw ServiceError(std::string(failure.what()) + afterwards + record + log);
    }
}

bool AddressBookProcessor::ProcessSelectedBooks() {
    const int rows = host_.BookRowCount();
    // Every selected book is opened before the first change, so that one that cannot be read
    // fails the run while nothing is changed yet.
    // A stop asked while they are read ends the run before that change.
    for (int row = 0; row < rows; ++row) {
        if (!host_.BookRowSelected(row)) continue;
        (void)bookList_->Item(row + 2)->AddressBookEntries();
        host_.ProcessPendingEvents();
        if (StopConfirmed({"STOPPED--> by the user while the address books were read; no address "
                           "book was changed"}))
            return false;
    }
    for (int row = 0; row < rows; ++row) {
        if (!host_.BookRowSelected(row)) continue;
        const auto book = bookList_->Item(row + 2);
        const auto entries = book->AddressBookEntries();
        bookName_ = book->Name();
        int groupCount = 0;
        if (!RunPass1(*entries, groupCount) || !RunPass2(*entries, groupCount)) return false;
    }
    return true;
}

bool AddressBookProcessor::RunPass1(EntryCollection& entries, int& groupCount) {
    const int count = entries.Count();
    for (int position = 1; position <= count; ++position) {
        host_.ProcessPendingEvents();
        host_.ShowProgress(bookName_, kUserPass, position, count);
        const auto entry = entries.Item(position);
        const EntryKind kind = entry->Kind();
        groupCount += kind == EntryKind::Group;
        if (kind == EntryKind::User) ReviseUserEntry({}, *entry);
        if (StopConfirmed({"STOPPED--> by the user after ", entry->DisplayName(), " in ", bookName_,
                           "; the rest of the run was not done"}))
            return false;
    }
    return true;
}

bool AddressBookProcessor::RunPass2(EntryCollection& entries, int groupCount) {
    int groupPosition = 0;
    int groupNumber = 0;
    while (true) {
        const int count = entries.Count();
        if (groupPosition >= count) return true;
        ++groupPosition;
        host_.ProcessPendingEvents();
        const auto group = entries.Item(groupPosition);
        if (group->Kind() != EntryKind::Group) continue;
        ++groupNumber;
        // The total is the count pass 1 saw; the pass makes no groups, but a service might.
        host_.ShowProgress(bookName_, kGroupPass, groupNumber, std::max(groupNumber, groupCount));
        Log({"GROUP--> ", group->DisplayName()});
        const auto members = group->Members();
        const int memberCount = members->Count();
        const std::string groupName = group->DisplayName();
        for (int j = 1; j <= memberCount; ++j)
            groupPosition = ReviseGroupMember(entries, *group, groupPosition, *members, j);
        // A stop waits for the group's last member, so that no group is left half revised.
        if (StopConfirmed({"STOPPED--> by the user after the group ", groupName, " in ", bookName_,
                           "; the rest of the run was not done"}))
            return false;
    }
}

bool AddressBookProcessor::StopConfirmed(std::initializer_list<std::string_view> where) {
    if (!control_.stopRequested_) return false;
    if (!stopAnswered_ && !host_.ConfirmStop(kStopQuestion)) {
        control_.stopRequested_ = false;
        return false;
    }
    // What was done is stored and its log saved, ending with where the run stopped, before the
    // program ends.
    Log(where);
    FinishRun();
    programEnded_ = true;
    host_.EndProgram();
    return true;
}

// The log file is begun before the first change, so that a folder where it cannot be written
// stops the run while every book is still as it was, rather than after a service that stores
// as it goes has stored everything.
void AddressBookProcessor::OpenLogFile() {
    if (settings_.dryRun) return;
    try {
        logFile_.emplace(settings_.logFile);
    } catch (const std::exception& failure) {
        throw RunLogError(std::string(failure.what()) + "; nothing was changed. The log goes to " +
                          PathText(settings_.logFile.parent_path()) +
                          ": choose a folder that can be written as ORVANTIS_HOME");
    }
}

void AddressBookProcessor::SaveNoRulesLog() {
    Log({kNoRulesLine});
    try {
        if (logFile_) logFile_->Commit();
    } catch (const std::exception& failure) {
        logFailure_ = failure.what();
    }
    if (!logFailure_.empty()) throw RunLogError(logFailure_ + "; nothing was changed");
}

void AddressBookProcessor::FinishRun() {
    if (settings_.dryRun) return;
    // The log is synced beside its file while the books are written back (on this thread, which
    // tells the host of each book); the log replaces its file only once the books are stored,
    // so a failed write back leaves none.
    auto syncLog = std::async(std::launch::async | std::launch::deferred, [this] {
        try {
            if (logFile_) logFile_->Sync();
        } catch (const std::exception& failure) {
            logFailure_ = failure.what();
        }
    });
    try {
        if (session_ != nullptr) summary_.booksWritten = session_->WriteBack();
    } catch (...) {
        syncLog.get();
        throw;  // a failed write back is told before the log, as it comes first
    }
    syncLog.get();
    // The log tells what was written also when the record for undo could not be left; the
    // record's failure is added to the run's failure by the caller.
    try {
        if (logFailure_.empty()) logFile_->Commit();
        logSaved_ = logFailure_.empty();
    } catch (const std::exception& failure) {
        logFailure_ = failure.what();
    }
    if (!logFailure_.empty()) throw RunLogError(logFailure_ + kBooksWrittenBack);
    if (!recordFailure_.empty())
        throw RunLogError("The log was saved to " + PathText(settings_.logFile) +
                          kBooksWrittenBack);
}

std::string AddressBookProcessor::SaveFailedRunLog(const std::string& failure) {
    // A run that stored nothing leaves the last run's log as it was; one that stored anything
    // keeps its log, so that what it did is told, with why it ended last.
    const bool stored = session_ != nullptr && (!session_->WrittenBooks().empty() ||
                                                (session_->StoresAsItGoes() && summary_.Changed()));
    if (!logFile_ || logSaved_ || !logFailure_.empty() || !stored) return {};
    Log({"FAILED--> ", failure});
    try {
        logFile_->Commit();
    } catch (const std::exception& error) {
        return "; the log could not be saved: " + std::string(error.what());
    }
    return "; the log, whose last line says why the run failed, was saved to " +
           PathText(settings_.logFile);
}

void AddressBookProcessor::RecordStored(const BookWritten& book) {
    if (settings_.home.empty() || settings_.dryRun) return;
    try {
        if (!record_) record_.emplace(settings_.home, settings_.service);
        record_->Add(book);
    } catch (const std::exception& failure) {
        const std::string text =
            "Cannot leave the run's record for undo: " + std::string(failure.what());
        // Without the record of a write about to be made, the write is not made.
        if (book.planned) throw ServiceError(text + ", so " + book.name + " was not written");
        if (recordFailure_.empty()) recordFailure_ = text;
    }
}

std::string AddressBookProcessor::WriteBackAfterFailure() {
    if (settings_.dryRun || session_ == nullptr) return {};
    if (session_->StoresAsItGoes())
        return "; the changes made so far were stored as they were made";
    std::vector<std::string> written;
    try {
        written = session_->WriteBack();
    } catch (const std::exception& error) {
        return "; " + std::string(error.what());
    }
    if (written.empty()) return "; no address book had been changed";
    return "; the changes made so far were written back to " + Join(written, ", ");
}

}  // namespace orvantis
