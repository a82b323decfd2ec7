/*
 * Lets a test drive the form without a real window. What the form shows is written to public
 * fields that the test reads afterwards, and what it asks is answered from fields and queues the
 * test fills beforehand. A queue gives up one answer for each question, so its order must match
 * the order of the questions. The onQuestion and onPreview hooks run before the answer is taken
 * and can therefore still add one.
 */
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "answer_queue.h"
#include "form/form.h"
#include "form/form_view.h"

// A window face for the form's tests: it keeps what the form shows, answers questions and the
// file dialog from queues (No / Cancel / cancelled when empty), and forwards a close to the
// form as a real window does. onQuestion runs when a question comes, before its answer.
class ScriptedView : public orvantis::form::FormView {
  public:
    struct Shown {
        orvantis::form::MessageKind kind;
        std::string text;
    };

    // Must be set before Close is called, which uses it without a check.
    orvantis::form::Form* form = nullptr;  // set once the form is made
    std::vector<std::string> books;
    // Runs parallel to books, one flag for each row; the methods that add or clear books change
    // both together.
    std::vector<bool> selected;
    std::vector<std::string> log;
    // An index into log. It is not reset by ClearLog, so a test that clears the log must set it
    // anew before the selected line is asked for.
    std::optional<int> selectedLogLine;
    std::string instructionFile;
    bool prompt = false;
    bool dropKept = false;
    std::string status;
    std::string progress;
    std::vector<std::string> progressShown;  // every progress but the run's end
    bool runControlsEnabled = true;
    bool allDisabled = false;
    bool bookListFocused = false;
    int refreshes = 0;
    std::vector<Shown> shown;
    // AskYesNo and AskChange draw from this one queue, so their answers must be queued in the
    // order in which both kinds of question come.
    std::deque<orvantis::ChangeAnswer> answers;  // the Yes/No questions' too
    std::deque<bool> stopAnswers;
    std::optional<std::string> chosenFile;
    std::string service;
    std::deque<std::optional<std::string>> chosenServices;  // cancelled when empty
    std::deque<std::optional<std::string>> passwords;       // cancelled when empty
    std::vector<std::string> passwordQuestions;
    std::vector<std::string> loginUsers;  // the user name each login box began with
    std::string loginUser;                // what the box answers as user name; empty: as shown
    bool keepUser = false;
    struct Previewed {
        std::string changes;
        std::string log;
    };
    std::vector<Previewed> previews;
    std::deque<bool> previewAnswers;  // "Apply" or not; not when empty
    std::function<void()> onPreview;
    std::function<void()> onQuestion;
    // What the form answered to the latest close, so it stays false when the form refuses.
    bool closed = false;
    std::optional<int> quitStatus;

    void AddBook(const std::string& name) override {
        books.push_back(name);
        selected.push_back(false);
    }
    void ClearBooks() override {
        books.clear();
        selected.clear();
    }
    void ShowService(const std::string& text) override { service = text; }
    int BookCount() override { return static_cast<int>(books.size()); }
    bool BookSelected(int row) override { return selected.at(static_cast<std::size_t>(row)); }
    // assign sets the length as well as the values, which keeps the flags in step with books.
    void SelectAllBooks() override { selected.assign(books.size(), true); }
    void FocusBookList() override { bookListFocused = true; }
    void ClearLog() override { log.clear(); }
    void AppendLog(const std::string& line) override { log.push_back(line); }
    std::optional<std::string> SelectedLogLine() override {
        if (!selectedLogLine) return std::nullopt;
        return log.at(static_cast<std::size_t>(*selectedLogLine));
    }
    std::string InstructionFile() override { return instructionFile; }
    void SetInstructionFile(const std::string& path) override { instructionFile = path; }
    bool PromptTicked() override { return prompt; }
    bool DropKeptTicked() override { return dropKept; }
    void ShowStatus(const std::string& text) override { status = text; }
    void ShowProgress(const std::string& bookName, int pass, int entry, int count) override {
        // A count of 0 means the end of the run and empties the text. Otherwise book Friends, pass
        // 1, entry 3 of 10 gives "Friends 1 3/10".
        progress = count == 0 ? ""
                              : bookName + " " + std::to_string(pass) + " " +
                                    std::to_string(entry) + "/" + std::to_string(count);
        if (count != 0) progressShown.push_back(progress);
    }
    // Added to the current progress only: the next ShowProgress replaces it, and progressShown
    // never contains it.
    void ShowWaiting(const std::string& call) override { progress += " waiting " + call; }
    void Refresh() override { ++refreshes; }
    void EnableRunControls(bool enabled) override { runControlsEnabled = enabled; }
    void DisableAllControls() override { allDisabled = true; }
    void ShowMessage(orvantis::form::MessageKind kind, const std::string& text) override {
        shown.push_back({kind, text});
    }
    bool AskYesNo(const std::string& text) override {
        // Goes through AskChange, so the question is recorded as a Confirmation and onQuestion
        // runs here too. An answer other than Yes counts as no.
        return AskChange(text) == orvantis::ChangeAnswer::Yes;
    }
    orvantis::ChangeAnswer AskChange(const std::string& text) override {
        shown.push_back({orvantis::form::MessageKind::Confirmation, text});
        if (onQuestion) onQuestion();
        return NextAnswer(answers);
    }
    // Recorded as a Warning and answered from stopAnswers; unlike AskChange it does not run
    // onQuestion.
    bool AskOkCancel(const std::string& text) override {
        shown.push_back({orvantis::form::MessageKind::Warning, text});
        return NextAnswer(stopAnswers);
    }
    std::optional<std::string> ChooseInstructionFile(const std::string&) override {
        // Not a queue: the same file is given each time until the test changes it.
        return chosenFile;
    }
    std::optional<std::string> ChooseService(const std::string&) override {
        return Next(chosenServices);
    }
    bool ShowPreview(const std::string& changes, const std::string& log) override {
        previews.push_back({changes, log});
        if (onPreview) onPreview();
        return NextAnswer(previewAnswers);
    }
    std::optional<Login> AskLogin(const std::string& question, const std::string& user) override {
        passwordQuestions.push_back(question);
        loginUsers.push_back(user);
        auto password = Next(passwords);
        // Both an empty queue and a queued nullopt cancel the box, so a test can script a cancel
        // between two passwords.
        if (!password) return std::nullopt;
        // With loginUser empty, a box that began with "ann" answers "ann", as if the user had left
        // the name alone.
        return Login{loginUser.empty() ? user : loginUser, *password, keepUser};
    }
    void ProcessPendingEvents() override {}
    void Close() override { closed = form->CloseRequested(); }
    // Only records the status; the test program itself goes on.
    void Quit(int status) override { quitStatus = status; }

  private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& queue) {
        if (queue.empty()) return std::nullopt;
        // Copied before pop_front, which destroys the element that front() refers to.
        auto next = queue.front();
        queue.pop_front();
        return next;
    }
};
