#include "form/form.h"

#include <algorithm>

#include "base/path_text.h"
#include "base/text.h"
#include "form/preview_host.h"
#include "processing/address_book_processor.h"
#include "processing/run_files.h"
#include "processing/run_record.h"
#include "processing/run_summary.h"
#include "processing/run_undo.h"
#include "rules/rule_checks.h"
#include "service/service_error.h"
#include "service/session_factory.h"

namespace orvantis::form {

namespace {

// The default error box's text: the error's own, with a full stop added when it has none.
std::string ErrorText(const std::exception& error) {
    std::string text = error.what();
    if (!text.ends_with('.')) text += '.';
    return text;
}

// The login failure's box: the window's own words, then the service's reason.
std::string LoginFailureText(const std::exception& error) {
    return ErrorText(std::runtime_error(std::string("Unable to login! ") + error.what()));
}

}  // namespace

Form::Form(FormView& view, FormEnvironment environment)
    : view_(view), environment_(std::move(environment)) {}

Form::~Form() { FreeRules(ruleList_); }

void Form::Activated() {
    if (activated_) return;
    activated_ = true;
    view_.FocusBookList();
    Guarded([this] { StartUp(); });
}

void Form::StartUp() {
    const auto& arguments = environment_.arguments;
    const bool unattended = arguments.size() >= 2 && AsciiUpperCopy(arguments[1]) == "/AUTO";
    const auto home = environment_.programHome();
    settings_ = ReadProgramSettings(home);
    serviceAddress_ = ConfiguredServiceAddress(settings_.service);
    sessionOptions_ = {settings_.keepBackups, {}, settings_.user};
    session_ = environment_.createSession(serviceAddress_, sessionOptions_);
    OpenedService opened;
    try {
        opened = OpenAskingPassword(session_, serviceAddress_, sessionOptions_, !unattended);
    } catch (const std::exception& error) {
        view_.ShowMessage(MessageKind::Error, LoginFailureText(error));
        exitStatus_ = 1;
        view_.Close();
        return;
    }
    ListAddressBooks(opened);
    programHome_ = home;
    view_.SetInstructionFile(PathText(programHome_ / kDefaultRulesFileName));
    LoadRules();
    ShowService();
    openDialogFolder_ = PathText(programHome_);
    if (unattended) UnattendedRun();
}

OpenedService Form::OpenAskingPassword(std::shared_ptr<orvantis::Session>& session,
                                       const std::string& address, SessionOptions& options,
                                       bool mayAsk) {
    while (true) {
        try {
            return OpenService(session);
        } catch (const CredentialsRefused& refused) {
            if (!mayAsk) throw;
            const auto login =
                view_.AskLogin(std::string(refused.what()) + "\n\nUser name and password for " +
                                   session->Location() + ":",
                               options.user);
            if (!login) throw;
            options.user = login->user;
            options.password = login->password;
            // The user name only, never the password, is kept for the next start.
            if (settings_.user != (login->keepUser ? login->user : std::string())) {
                settings_.user = login->keepUser ? login->user : std::string();
                SaveProgramSettings(environment_.programHome(), settings_);
            }
            session = environment_.createSession(address, options);
        }
    }
}

void Form::ListAddressBooks(const OpenedService& opened) {
    account_ = opened.account;
    bookList_ = opened.bookList;
    if (opened.bookNames == listedBooks_ &&
        view_.BookCount() == static_cast<int>(listedBooks_.size()))
        return;
    view_.ClearBooks();
    listedBooks_ = opened.bookNames;
    for (const std::string& name : opened.bookNames) view_.AddBook(name);
}

void Form::ShowService() {
    const std::string location = session_ ? session_->Location() : std::string();
    view_.ShowService(location.empty() ? serviceAddress_ : location);
    if (view_.BookCount() == 0 && session_) view_.ShowStatus(session_->NoBooksText());
}

void Form::LoadRules() {
    const std::string file = view_.InstructionFile();
    RunInstructions instructions = ReadRunInstructions(Utf8Path(file));
    ruleList_ = std::move(instructions.file.rules);
    noRules_ = std::move(instructions.noRules);
    std::string status = noRules_.empty() ? "Instruction file in use: " + file : noRules_;
    // The first mistake the file almost surely holds, and how many more there are.
    const auto& warnings = instructions.file.warnings;
    if (!warnings.empty()) {
        const std::string where = warnings[0].file.empty() ? "" : " of " + warnings[0].file;
        status += ". Line " + std::to_string(warnings[0].line) + where + ": " + warnings[0].text;
        if (warnings.size() > 1) {
            status += " (and " + std::to_string(warnings.size() - 1) +
                      " more: orvantis-cli rules FILE lists them)";
        }
    }
    view_.ShowStatus(status);
}

void Form::ChooseService() {
    Guarded([this] {
        const auto chosen = view_.ChooseService(serviceAddress_);
        if (!chosen || chosen->empty() || runControl_.Active()) return;
        // The session in use goes first, so that choosing its own folder again finds the
        // folder unlocked; its changes were written back at its run's end.
        const std::string previous = serviceAddress_;
        ReleaseService();
        SessionOptions options{settings_.keepBackups, {}, settings_.user};
        try {
            session_ = environment_.createSession(*chosen, options);
            const OpenedService opened = OpenAskingPassword(session_, *chosen, options, true);
            serviceAddress_ = *chosen;
            sessionOptions_ = options;
            ListAddressBooks(opened);
        } catch (const std::exception& error) {
            view_.ShowMessage(MessageKind::Error, LoginFailureText(error));
            Reconnect(previous);
            return;
        }
        ShowService();
        if (view_.BookCount() != 0) view_.ShowStatus("Address books of " + session_->Location());
        settings_.service = serviceAddress_;
        SaveProgramSettings(environment_.programHome(), settings_);
    });
}

void Form::ReleaseService() {
    if (session_) (void)session_->WriteBack();
    bookList_.reset();
    account_.reset();
    session_.reset();
    view_.ClearBooks();
    listedBooks_.clear();
}

void Form::ReadBooksAgain() {
    if (!session_) return;
    // The session lets the account go (its lock too) without writing anything back.
    bookList_.reset();
    account_.reset();
    session_.reset();
    Reconnect(serviceAddress_);
}

void Form::Reconnect(const std::string& address) {
    try {
        session_ = environment_.createSession(address, sessionOptions_);
        ListAddressBooks(OpenService(session_));
    } catch (const std::exception& error) {
        session_.reset();
        view_.ShowStatus("No service: " + std::string(error.what()));
        view_.ShowService(address);
        return;
    }
    ShowService();
}

void Form::UnattendedRun() {
    view_.SelectAllBooks();
    view_.DisableAllControls();
    try {
        RunProcessing();
        if (!noRules_.empty()) exitStatus_ = 1;  // a script learns that nothing was done
    } catch (const std::exception& error) {
        exitStatus_ = 1;  // the process tells a script that the unattended run failed
        ShowError(error);
    }
    view_.Close();
}

void Form::Go() {
    // Without a book selected there is no run: the log on screen and on disk stay.
    if (!AnyRowSelected(*this)) {
        view_.ShowStatus(kNothingSelected);
        return;
    }
    view_.ClearLog();
    view_.EnableRunControls(false);
    Guarded([this] { RunProcessing(); });
    view_.EnableRunControls(true);
    if (closeRequested_ && !ended_) view_.Close();
}

void Form::PreviewThenApply() {
    if (!AnyRowSelected(*this)) {
        view_.ShowStatus(kNothingSelected);
        return;
    }
    view_.EnableRunControls(false);
    Guarded([this] {
        PreviewResult preview = Preview();
        while (view_.ShowPreview(ChangesText(preview.changes), preview.log)) {
            // The books are previewed again right before the run: what changed since the
            // preview the user saw is shown first.
            ReadBooksAgain();
            PreviewResult again = Preview();
            if (again == preview) {
                view_.ClearLog();
                RunProcessing();
                return;
            }
            view_.ShowStatus(
                "What the run would do changed since the preview (the books or their selection): "
                "here is a new preview");
            preview = std::move(again);
        }
    });
    if (!ended_) view_.EnableRunControls(true);
    if (closeRequested_ && !ended_) view_.Close();
}

void Form::UndoLastRun() {
    Guarded([this] {
        const auto home = environment_.programHome();
        auto records = ReadRunRecords(home);
        const auto record = std::find_if(records.begin(), records.end(), [&](const auto& run) {
            return !run.undone && run.service == serviceAddress_;
        });
        if (record == records.end()) {
            view_.ShowMessage(MessageKind::Information, NothingToUndoText(home));
            return;
        }
        std::vector<std::string> books;
        for (const auto& book : record->books) books.push_back(book.name);
        if (!view_.AskYesNo("Undo the run " + record->id + "? " + Join(books, ", ") +
                            " are put back as they were before it, each only while it still "
                            "holds what that run wrote.")) {
            return;
        }
        // The undo holds the account itself: the session in use lets it go, and comes back.
        const std::string address = serviceAddress_;
        ReleaseService();
        UndoResult result;
        std::string failure;
        try {
            result = UndoOnItsService(*record);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        Reconnect(address);
        if (!failure.empty()) {
            view_.ShowMessage(MessageKind::Error, "Unable to login! " + failure + ".");
            return;
        }
        std::vector<std::string> told;
        for (const auto& book : result.restored) told.push_back(book + " put back");
        for (const auto& book : result.leftAlone) told.push_back("left alone: " + book);
        for (const auto& book : result.failed) told.push_back("not put back yet: " + book);
        if (!result.failed.empty()) told.push_back("undo again to put back the rest");
        view_.ShowStatus("Undo of " + record->id + ": " + Join(told, "; "));
    });
}

Form::PreviewResult Form::Preview() {
    const auto selected = [this](int row) { return view_.BookSelected(row); };
    const OpenedService copy =
        ForPreview(OpenedService{session_, account_, bookList_, {}}, view_.BookCount(), selected);
    PreviewHost host(view_);
    RunControl control;
    AddressRewriter rewriter(ruleList_);
    PreviewResult result;
    AddressBookProcessor(control, host, rewriter, copy.session.get(), copy.bookList,
                         {{}, true, &result.changes, {}, {}, view_.DropKeptTicked()})
        .ProcessAddressBooks();
    result.log = host.Log();
    return result;
}

void Form::RunProcessing() {
    // Before start-up has read the home folder, the log still goes to the program's home.
    const auto home = programHome_.empty() ? environment_.programHome() : programHome_;
    const auto logFile = home / kLogFileName;
    AddressBookProcessor processor(
        runControl_, *this, rewriter_, session_.get(), bookList_,
        {logFile, false, nullptr, home, serviceAddress_, view_.DropKeptTicked()});
    RunOutcome outcome;
    try {
        outcome = processor.ProcessAddressBooks();
    } catch (const std::exception&) {
        // What the failed run kept in the session may not be what was stored: the next run
        // starts from the books as they are.
        if (!ended_) ReadBooksAgain();
        throw;
    }
    if (outcome == RunOutcome::NothingSelected) {
        view_.ShowStatus(kNothingSelected);
        return;
    }
    if (outcome == RunOutcome::NoRules) {
        view_.ShowStatus(noRules_ + "; no address book was changed");
        return;
    }
    if (ended_) return;  // the run ended the program: the books are released
    view_.ShowStatus(SummaryText(processor.Summary(), false,
                                 {PathText(logFile), session_ ? session_->BackupLocation() : ""}) +
                     UnreadPartsText());
}

// What of the selected books the service could not read (and so left as it was), told after
// the run's summary.
std::string Form::UnreadPartsText() {
    if (!bookList_) return {};
    const auto unread = UnreadParts(*bookList_, view_.BookCount(),
                                    [this](int row) { return view_.BookSelected(row); });
    return unread.empty() ? "" : ". Not read, left as it was: " + Join(unread, "; ");
}

void Form::Exit() {
    if (!runControl_.Active()) {
        view_.Close();
        return;
    }
    runControl_.RequestStop();
}

void Form::ChooseInstructionFile() {
    Guarded([this] {
        const auto chosen = view_.ChooseInstructionFile(openDialogFolder_);
        if (!chosen) return;
        FreeRules(ruleList_);
        view_.SetInstructionFile(*chosen);
        LoadRules();
    });
}

void Form::ShowLogLine() {
    if (const auto line = view_.SelectedLogLine()) {
        view_.ShowMessage(MessageKind::Information, *line);
    }
}

bool Form::CloseRequested() {
    if (runControl_.Active()) {
        // The run goes on to its end and saves its log; the window closes after it.
        closeRequested_ = true;
        return false;
    }
    EndProgram();
    return true;
}

// The program end sequence: changes are stored, the service references are released with
// the session last, and the event loop is told to end.
void Form::EndProgram() {
    if (ended_) return;
    ended_ = true;
    try {
        if (session_) session_->WriteBack();
    } catch (const std::exception& error) {
        ShowError(error);
    }
    bookList_.reset();
    account_.reset();
    rewriter_.ClearNewDisplayName();
    session_.reset();
    view_.Quit(exitStatus_);
}

void Form::ShowError(const std::exception& error) {
    view_.ShowMessage(MessageKind::Error, ErrorText(error));
}

void Form::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

void Form::ProcessPendingEvents() {
    const auto now = std::chrono::steady_clock::now();
    if (lastEvents_ && now - *lastEvents_ < kEventInterval) return;
    view_.ProcessPendingEvents();
    lastEvents_ = std::chrono::steady_clock::now();
}

// After a close request nobody is expected to answer: questions are declined at once. A
// question is asked with the log and progress so far on the screen.
bool Form::ReadyToAsk() {
    if (closeRequested_) return false;
    view_.Refresh();
    return true;
}

ChangeAnswer Form::Confirm(const std::string& question) {
    return ReadyToAsk() ? view_.AskChange(question) : ChangeAnswer::No;
}

bool Form::ConfirmStop(const std::string& question) {
    return ReadyToAsk() && view_.AskOkCancel(question);
}

}  // namespace orvantis::form
