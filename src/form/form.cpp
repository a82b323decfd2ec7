#include "form/form.h"

#include "base/path_text.h"
#include "base/text.h"
#include "processing/address_book_processor.h"
#include "processing/run_files.h"

namespace orvantis::form {

namespace {

// The default error box's text: the error's own, with a full stop added when it has none.
std::string ErrorText(const std::exception& error) {
    std::string text = error.what();
    if (!text.ends_with('.')) text += '.';
    return text;
}

}  // namespace

Form::Form(FormView& view, FormEnvironment environment)
    : view_(view), environment_(std::move(environment)) {}

Form::~Form() { FreeRules(ruleList_); }

void Form::FormActivate() {
    if (activated_) return;
    activated_ = true;
    view_.FocusBookList();
    Guarded([this] { StartUp(); });
}

void Form::StartUp() {
    Session = environment_.createSession();
    OpenedService opened;
    try {
        opened = OpenService(Session);
    } catch (const std::exception&) {
        view_.ShowMessage(MessageKind::Error, "Unable to login!");
        exitStatus_ = 1;
        view_.Close();
        return;
    }
    ListAddressBooks(opened);
    WinDir = environment_.programHome();
    view_.SetInstructionFile(PathText(WinDir / kDefaultRulesFileName));
    LoadRules();
    openDialogFolder_ = PathText(WinDir);
    const auto& arguments = environment_.arguments;
    if (arguments.size() >= 2 && AsciiUpperCopy(arguments[1]) == "/AUTO") UnattendedRun();
}

void Form::ListAddressBooks(const OpenedService& opened) {
    Account = opened.account;
    BookList = opened.bookList;
    for (const std::string& name : opened.bookNames) view_.AddBook(name);
}

void Form::LoadRules() {
    view_.ShowStatus(ReadInstructionFile(Utf8Path(view_.InstructionFile()), ruleList_));
}

void Form::UnattendedRun() {
    view_.SelectAllBooks();
    view_.DisableAllControls();
    try {
        RunProcessing();
    } catch (const std::exception& error) {
        exitStatus_ = 1;  // the process tells a script that the unattended run failed
        ShowError(error);
    }
    view_.Close();
}

void Form::Button1Click() {
    view_.ClearLog();
    view_.EnableRunControls(false);
    Guarded([this] { RunProcessing(); });
    view_.EnableRunControls(true);
    if (closeRequested_ && !ended_) view_.Close();
}

void Form::RunProcessing() {
    // Before start-up has read the home folder, the log still goes to the program's home.
    const auto home = WinDir.empty() ? environment_.programHome() : WinDir;
    AddressBookProcessor processor(state_, *this, rewriter_, Session.get(), BookList,
                                   {home / kLogFileName});
    processor.ProcessAddressBooks();
    ShowUnreadParts();
}

// What of the selected books the service could not read (and so left as it was) is told in
// the status line once the run has ended.
void Form::ShowUnreadParts() {
    if (ended_) return;  // the run ended the program: the books are released
    std::string unread;
    for (const auto& part : UnreadParts(*BookList, view_.BookCount(),
                                        [this](int row) { return view_.BookSelected(row); }))
        unread += (unread.empty() ? "" : "; ") + part;
    if (!unread.empty()) view_.ShowStatus("Not read, left as it was: " + unread);
}

void Form::Button2Click() {
    if (!state_.RunActive) {
        view_.Close();
        return;
    }
    state_.ExitRequested = true;
}

void Form::BitBtn1Click() {
    Guarded([this] {
        const auto chosen = view_.ChooseInstructionFile(openDialogFolder_);
        if (!chosen) return;
        FreeRules(ruleList_);
        view_.SetInstructionFile(*chosen);
        LoadRules();
    });
}

void Form::ListBox1DblClick() {
    if (const auto line = view_.SelectedLogLine()) {
        view_.ShowMessage(MessageKind::Information, *line);
    }
}

bool Form::CloseRequested() {
    if (state_.RunActive) {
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
        if (Session) Session->WriteBack();
    } catch (const std::exception& error) {
        ShowError(error);
    }
    state_.Release();
    BookList.reset();
    Account.reset();
    rewriter_.ClearNewDisplayName();
    Session.reset();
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

bool Form::Confirm(const std::string& question) { return ReadyToAsk() && view_.AskYesNo(question); }

bool Form::ConfirmStop(const std::string& question) {
    return ReadyToAsk() && view_.AskOkCancel(question);
}

}  // namespace orvantis::form
