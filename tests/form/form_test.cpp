// The window's behaviour, once for every face: the form driven through a scripted view.
#include "form/form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "account_fixture.h"
#include "processing/address_book_processor.h"
#include "processing/program_settings.h"
#include "scripted_view.h"
#include "service/service_error.h"
#include "service/session_factory.h"

namespace {

using orvantis::ChangeAnswer;
using orvantis::form::Form;
using orvantis::form::MessageKind;
using testing::ElementsAre;

const char* const kRules =
    "[Sales]\nENDS=@sales.olddomain.example\nUSER=START TO "
    "`@`\nEMAILADDR=%USER%newdomain.example\n";

// A server that does not accept the password it was given.
class RefusingSession : public orvantis::Session {
  public:
    // The type matters as well as the text: this refusal leads to the user name and password box,
    // while other login errors go straight to the error box. The text is shown again in both the
    // question and the final error.
    void Login() override { throw orvantis::CredentialsRefused("Cannot log in: HTTP 401"); }
    std::shared_ptr<orvantis::Account> RootAccount() override { return nullptr; }
    std::vector<std::string> WriteBack() override { return {}; }
    // Appears in the password question as the place the user name and password are for.
    std::string Location() const override { return "https://server/"; }
};

// One card exactly as it stands in a book file, CRLF line ends included. Tests compare a rewritten
// book with this text byte for byte, so a change of layout here changes what they expect.
std::string User(const std::string& name, const std::string& email) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + name + "\r\nEMAIL:" + email + "\r\nEND:VCARD\r\n";
}

// Gives each test a folder with two books, a rule file and a settings file that names the account.
// Ann in A and Cy in B match the rule and Bo in A does not, so a full run has two changes and one
// unchanged entry. Tests script the view's answers, call Start, and then look at the view and the
// files.
class FormTest : public AccountFolder {
  protected:
    // Some tests call TearDown and SetUp again to start over with fresh files. That does not reset
    // the members below, so such tests also replace view_ and set what else they need.
    void SetUp() override {
        AccountFolder::SetUp();
        std::filesystem::create_directories(Folder() / "account");
        Write("account/A.vcf",
              User("Ann", "ann@sales.olddomain.example") + User("Bo", "bo@else.example"));
        Write("account/B.vcf", User("Cy", "cy@sales.olddomain.example"));
        Write("ORVANTIS.SRI", kRules);
        Write("ORVANTIS.INI", "[Settings]\nService=" + AccountAddress() + "\n");
    }

    // The settings and the session factory use the address with its "local:" prefix, while the
    // window shows the bare folder path.
    std::string AccountAddress() const { return "local:" + (Folder() / "account").string(); }

    // The form on the account, started up as the window's first activation does.
    Form& Start(std::vector<std::string> arguments = {"orvantis"}) {
        // The form gets its sessions through this function, which notes each request and then
        // fails, returns a refusing session or makes a real one, as the test has set. The folder
        // function points the form at the test's own settings, rules and log.
        orvantis::form::FormEnvironment environment{
            [this](const std::string& address,
                   const orvantis::SessionOptions& options) -> std::shared_ptr<orvantis::Session> {
                // Counted before anything can fail, so refused and failed attempts are included.
                ++sessionsCreated_;
                addresses_.push_back(address);
                if (failCreation_) throw orvantis::ServiceError("Unknown address book service: x");
                lastOptions_ = options;
                // The options are noted above even for a refused attempt. With refusedUnless_
                // "secret", a first try without a password and a second with "wrong" are both
                // refused, and "secret" gets a real session.
                if (!refusedUnless_.empty() && options.password != refusedUnless_)
                    return std::make_shared<RefusingSession>();
                auto session = orvantis::CreateSession(address, options);
                // Stored as a weak pointer, so this record does not keep a session alive. A
                // logged-in session held elsewhere makes the next login to the same folder fail,
                // as the locked account case shows.
                sessions_.push_back(session);
                return session;
            },
            std::move(arguments), [this] { return Folder(); }};
        // The assignment destroys an earlier form before Activated is called on the new one. The
        // view is then given its pointer to the form, so it has it while start-up is running.
        form_ = std::make_unique<Form>(view_, std::move(environment));
        view_.form = form_.get();
        form_->Activated();
        return *form_;
    }

    std::string LogFile() const { return Read("ORVANTIS.LOG"); }
    bool LogExists() const { return std::filesystem::exists(Folder() / "ORVANTIS.LOG"); }
    // Counts messages whose whole text is equal; a message that merely contains the text does not
    // count.
    long Count(const std::string& text) const {
        return std::count_if(view_.shown.begin(), view_.shown.end(),
                             [&](const auto& shown) { return shown.text == text; });
    }

    // Declared before form_, which is built on it: members are destroyed in reverse order, so the
    // form goes first.
    ScriptedView view_;
    std::unique_ptr<Form> form_;
    int sessionsCreated_ = 0;
    std::vector<std::string> addresses_;
    std::vector<std::weak_ptr<orvantis::Session>> sessions_;  // the form's own hold them
    std::string refusedUnless_;  // when set, a login without this password is refused (401)
    orvantis::SessionOptions lastOptions_;  // those of the last session made
    // Holds the account open as a second program would, for the locked account case.
    std::shared_ptr<orvantis::Session> other_;
    bool failCreation_ = false;
};

TEST_F(FormTest, start_up_runs_once_and_fills_the_window) {
    Form& form = Start();
    // Start has activated the form once already. This second activation must not log in or fill
    // the window again, so the count below stays 1.
    form.Activated();
    EXPECT_EQ(sessionsCreated_, 1);
    EXPECT_TRUE(view_.bookListFocused);
    EXPECT_THAT(view_.books, ElementsAre("A", "B"));
    EXPECT_EQ(view_.instructionFile, (Folder() / "ORVANTIS.SRI").string());
    EXPECT_EQ(std::distance(form.Rules().begin(), form.Rules().end()), 1L);
    EXPECT_TRUE(view_.shown.empty());
    EXPECT_EQ(addresses_, std::vector<std::string>{AccountAddress()});  // from the settings file
    EXPECT_EQ(view_.service, (Folder() / "account").string());
    EXPECT_EQ(view_.status, "Instruction file in use: " + (Folder() / "ORVANTIS.SRI").string());
}

TEST_F(FormTest, an_account_without_books_says_what_to_do) {
    // The folder itself stays, so the login succeeds and the list is merely empty. A missing
    // folder is a login failure instead.
    std::filesystem::remove(Folder() / "account/A.vcf");
    std::filesystem::remove(Folder() / "account/B.vcf");
    Start();
    EXPECT_TRUE(view_.books.empty());
    EXPECT_EQ(view_.status, "No address books in " + (Folder() / "account").string() +
                                ": put .vcf files there or choose another folder");
}

TEST_F(FormTest, a_missing_instruction_file_is_told_in_the_status_line) {
    std::filesystem::remove(Folder() / "ORVANTIS.SRI");
    const std::string why = "No instruction file at " + (Folder() / "ORVANTIS.SRI").string() +
                            ": a run changes nothing";
    Form& form = Start();
    EXPECT_EQ(view_.status, why);
    // Go! without rules changes no book, and the status line and the log say why.
    const std::string bookA = Read("account/A.vcf");
    // Both books are selected, so the missing rules, and not a missing selection, are the reason
    // that nothing changes.
    view_.selected = {true, true};
    form.Go();
    EXPECT_EQ(view_.status, why + "; no address book was changed");
    // The log holds this one line and no line for any entry.
    EXPECT_EQ(LogFile(), std::string(orvantis::kNoRulesLine) + "\r\n");
    EXPECT_EQ(Read("account/A.vcf"), bookA);
    Write("Other.SRI", kRules);
    view_.chosenFile = (Folder() / "Other.SRI").string();
    form.ChooseInstructionFile();
    EXPECT_EQ(view_.status, "Instruction file in use: " + (Folder() / "Other.SRI").string());
}

TEST_F(FormTest, a_mistake_in_the_instruction_file_is_told_in_the_status_line) {
    Write("ORVANTIS.SRI", "[A]\nENDS=@x\nU=START TO `@\nEMAILADDR=%U%%V%\n");
    Start();
    EXPECT_EQ(view_.status, "Instruction file in use: " + (Folder() / "ORVANTIS.SRI").string() +
                                ". Line 3: unbalanced backquote in U=START TO `@ (and 1 more: "
                                "orvantis-cli rules FILE lists them)");
}

// The box gives the window's own words and then the service's reason, as the CLI does.
TEST_F(FormTest, a_login_failure_tells_why_and_ends_the_program) {
    const std::string folder = (Folder() / "account").string();
    // The texts are beginnings only, since what follows them varies: the system's reason in the
    // first case, the process number in the second.
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::string text;
    } cases[] = {
        {"missing folder", [&] { std::filesystem::remove_all(folder); },
         "Unable to login! Cannot open the account folder " + folder + ": "},
        {"locked account",
         [&] {
             other_ = orvantis::CreateSession(AccountAddress());
             other_->Login();
         },
         "Unable to login! The account folder " + folder +
             " is in use by another ORVANTIS program (process "},
    };
    for (const auto& c : cases) {
        // Each case needs an intact account, as the first one deletes the folder. The damage is
        // arranged after SetUp and before Start.
        TearDown();
        SetUp();
        view_ = ScriptedView{};
        c.arrange();
        Form& form = Start({"orvantis", "/AUTO"});
        // Let go before the checks, since a failed ASSERT leaves the function at once and would
        // skip anything placed after it.
        other_.reset();
        ASSERT_EQ(view_.shown.size(), 1u) << c.name;
        EXPECT_THAT(view_.shown[0].text, testing::StartsWith(c.text)) << c.name;
        EXPECT_THAT(view_.shown[0].text, testing::EndsWith(".")) << c.name;
        EXPECT_EQ(view_.shown[0].kind, MessageKind::Error);
        EXPECT_TRUE(form.Ended());
        // An unattended start has nobody to pick another service, so the program ends and reports
        // the failure through its exit status.
        EXPECT_EQ(view_.quitStatus, 1);
        EXPECT_FALSE(LogExists());
    }
}

TEST_F(FormTest, the_chooser_lists_another_service_and_remembers_it) {
    std::filesystem::create_directories(Folder() / "other");
    Write("other/C.vcf", User("Di", "di@sales.olddomain.example"));
    const std::string other = "local:" + (Folder() / "other").string();
    Form& form = Start();
    view_.chosenServices = {other};
    form.ChooseService();
    EXPECT_TRUE(view_.shown.empty());
    EXPECT_THAT(view_.books, ElementsAre("C"));
    EXPECT_EQ(view_.service, (Folder() / "other").string());
    // The settings file takes the new address once the service has been opened.
    EXPECT_EQ(orvantis::ReadProgramSettings(Folder()).service, other);
    view_.selected = {true};
    form.Go();
    // The run works on the chosen service's book, and apart from the address the card keeps its
    // bytes.
    EXPECT_EQ(Read("other/C.vcf"), User("Di", "di@newdomain.example"));

    // A folder that cannot be opened is told, and the window goes back to the one in use.
    view_.chosenServices = {"local:" + (Folder() / "missing").string()};
    form.ChooseService();
    ASSERT_EQ(view_.shown.size(), 1u);
    EXPECT_THAT(view_.shown[0].text, testing::StartsWith("Unable to login! Cannot open the account "
                                                         "folder " +
                                                         (Folder() / "missing").string()));
    EXPECT_THAT(view_.books, ElementsAre("C"));
    // The choice that failed is not remembered, so the next start does not run into the missing
    // folder.
    EXPECT_EQ(orvantis::ReadProgramSettings(Folder()).service, other);

    // The next start, of either program, uses the remembered service.
    form_.reset();
    view_ = ScriptedView{};
    // Leaves just the requests of the second form, so the check below cannot be met by an address
    // noted earlier.
    addresses_.clear();
    Start();
    EXPECT_EQ(addresses_, std::vector<std::string>{other});
}

// Pass 2 counts the groups, with the total pass 1 saw; then each book written back is told.
TEST_F(FormTest, progress_counts_groups_and_the_books_written_back) {
    for (const char* book : {"Friends.vcf", "Work.vcf"}) {
        std::filesystem::copy_file(std::filesystem::path(ORVANTIS_EXAMPLES) / "account" / book,
                                   Folder() / "account" / book);
    }
    // SetUp has already written a rule file under this name, and without the overwrite option the
    // copy would throw.
    std::filesystem::copy_file(std::filesystem::path(ORVANTIS_EXAMPLES) / "ORVANTIS.SRI",
                               Folder() / "ORVANTIS.SRI",
                               std::filesystem::copy_options::overwrite_existing);
    Form& form = Start();
    ASSERT_THAT(view_.books, ElementsAre("A", "B", "Friends", "Work"));
    view_.selected = {false, false, true, true};
    form.Go();
    std::vector<std::string> groupsAndWrites;
    for (const auto& shown : view_.progressShown) {
        // A progress text is the book, the pass and n/total. Pass 1 has a space on both sides of
        // its 1, as in "B 1 1/1", and is dropped; "Friends 2 1/1" has a slash after its 1 and
        // stays.
        if (shown.find(" 1 ") == std::string::npos) groupsAndWrites.push_back(shown);
    }
    // In pass 2 the total is the book's own number of groups, one in Friends and two in Work. In
    // pass 3 it is the number of books written back, which is two.
    EXPECT_THAT(groupsAndWrites, ElementsAre("Friends 2 1/1", "Work 2 1/2", "Work 2 2/2",
                                             "Friends 3 1/2", "Work 3 2/2"));
    EXPECT_EQ(view_.progress, "");
}

TEST_F(FormTest, preview_shows_the_run_and_writes_nothing_until_applied) {
    Write("ORVANTIS.LOG", "earlier\r\n");
    const std::string bookA = Read("account/A.vcf");
    Form& form = Start();
    view_.selected = {true, false};
    // No answer is scripted, so this preview is not applied.
    form.PreviewThenApply();
    ASSERT_EQ(view_.previews.size(), 1u);
    EXPECT_EQ(view_.previews[0].changes,
              "A:\n  address  Ann: ann@sales.olddomain.example -> ann@newdomain.example\n");
    // The preview's log has the same lines as the log file, but with plain line feeds where the
    // file has CRLF.
    EXPECT_EQ(view_.previews[0].log,
              "Ann was ann@sales.olddomain.example now ann@newdomain.example\n"
              "Bo is bo@else.example (unchanged).\n");
    EXPECT_EQ(Read("account/A.vcf"), bookA);
    // Even the log of the last run survives a preview that is not applied.
    EXPECT_EQ(LogFile(), "earlier\r\n");
    EXPECT_TRUE(view_.runControlsEnabled);

    // Apply: the real run does what the preview showed.
    view_.previewAnswers = {true};
    form.PreviewThenApply();
    // One from the first call and one from this. The books did not change in between, so applying
    // does not ask again.
    EXPECT_EQ(view_.previews.size(), 2u);
    // The real run replaces the "earlier" line; it does not add to it.
    EXPECT_EQ(LogFile(),
              "Ann was ann@sales.olddomain.example now ann@newdomain.example\r\n"
              "Bo is bo@else.example (unchanged).\r\n");
    EXPECT_NE(Read("account/A.vcf").find("ann@newdomain.example"), std::string::npos);
}

// A book that changes between the preview and Apply is previewed again, and nothing is run
// until the new preview is applied.
TEST_F(FormTest, a_book_changed_since_the_preview_is_previewed_again) {
    Form& form = Start();
    view_.selected = {true, false};
    // The first preview is applied, which finds the change and leads to a second one; that one is
    // turned down.
    view_.previewAnswers = {true, false};
    // Another program changes the book while the preview is shown.
    view_.onPreview = [&] {
        // Acts on the first preview only. By now it is in the list already, so its size is 1 here.
        if (view_.previews.size() != 1) return;
        // Bo's address now matches the rule, so the new preview must show a change for him that
        // the first did not have.
        Write("account/A.vcf", User("Ann", "ann@sales.olddomain.example") +
                                   User("Bo", "bo@sales.olddomain.example"));
    };
    form.PreviewThenApply();
    ASSERT_EQ(view_.previews.size(), 2u);
    EXPECT_NE(
        view_.previews[1].changes.find("Bo: bo@sales.olddomain.example -> bo@newdomain.example"),
        std::string::npos);
    EXPECT_EQ(view_.status,
              "What the run would do changed since the preview (the books or their selection): "
              "here is a new preview");
    // Neither preview led to a run, so no log was begun.
    EXPECT_FALSE(LogExists());
}

// After a write back that failed (B is read-only), the window reads the books again: the next
// Go! finds B as it is stored, and rewrites it once it can be written.
TEST_F(FormTest, after_a_failed_write_back_the_books_are_read_again) {
    namespace fs = std::filesystem;
    const std::string bookB = Read("account/B.vcf");
    // Sets the whole mode to owner read, which takes away the write permission the write back
    // needs.
    fs::permissions(Folder() / "account/B.vcf", fs::perms::owner_read);
    Form& form = Start();
    view_.selected = {true, true};
    form.Go();
    EXPECT_EQ(Read("account/B.vcf"), bookB);
    ASSERT_FALSE(view_.shown.empty());
    EXPECT_NE(view_.shown.back().text.find("has no write permission"), std::string::npos);
    fs::permissions(Folder() / "account/B.vcf", fs::perms::owner_read | fs::perms::owner_write);
    form.Go();
    // One address and not two: Ann's change reached A in the first run, so only Cy's is left. Had
    // the window kept its books from the failed run, Cy could have looked changed already.
    EXPECT_THAT(view_.status, testing::StartsWith("Done: 1 address changed"));
    EXPECT_NE(Read("account/B.vcf").find("cy@newdomain.example"), std::string::npos);
}

TEST_F(FormTest, undo_last_run_puts_the_books_back) {
    const std::string bookA = Read("account/A.vcf");
    Form& form = Start();
    // With no run behind it, the undo says so in a box and asks no question.
    form.UndoLastRun();  // nothing run yet
    ASSERT_EQ(view_.shown.size(), 1u);
    EXPECT_THAT(view_.shown[0].text, testing::StartsWith("No run to undo: "));
    view_.selected = {true, false};
    form.Go();
    ASSERT_NE(Read("account/A.vcf"), bookA);
    // The undo asks before it touches the books, and this answers that question.
    view_.answers = {ChangeAnswer::Yes};
    form.UndoLastRun();
    // The whole file is compared, so the book has to come back byte for byte.
    EXPECT_EQ(Read("account/A.vcf"), bookA);
    EXPECT_THAT(view_.status, testing::StartsWith("Undo of run-"));
    EXPECT_THAT(view_.status, testing::EndsWith(": A put back"));
    EXPECT_THAT(view_.books, ElementsAre("A", "B"));  // the account is listed again
    form.UndoLastRun();                               // undone already: nothing more
    EXPECT_THAT(view_.shown.back().text, testing::StartsWith("No run to undo: "));
}

// A refused login asks for the user name and the password; the password is kept for the
// session only, the user name for the next start only where the user chose so, and the next
// box begins with it.
TEST_F(FormTest, a_refused_password_is_asked_for_once_and_kept_for_the_session_only) {
    refusedUnless_ = "secret";
    view_.passwords = {std::string("wrong"), std::string("secret")};
    view_.loginUser = "alice";
    Start();
    // Three sessions but two questions: the attempt without a password is refused, then "wrong" is
    // refused, then "secret" is accepted.
    EXPECT_EQ(view_.passwordQuestions.size(), 2u);
    EXPECT_EQ(view_.passwordQuestions[0],
              "Cannot log in: HTTP 401\n\nUser name and password for https://server/:");
    // The first box starts empty, as the settings hold no user name. The second starts with the
    // name typed into the first.
    EXPECT_EQ(view_.loginUsers, (std::vector<std::string>{"", "alice"}));
    EXPECT_EQ(lastOptions_.user, "alice");
    EXPECT_THAT(view_.books, ElementsAre("A", "B"));
    // Refusals that end in a good login stay inside the password box; no error box is shown for
    // them.
    EXPECT_TRUE(view_.shown.empty());
    EXPECT_EQ(Read("ORVANTIS.INI").find("secret"), std::string::npos);
    EXPECT_EQ(Read("ORVANTIS.INI").find("User="), std::string::npos);  // not asked to keep it

    // Kept: the user name (never the password) goes to the settings, and the next start's
    // session and box begin with it.
    TearDown();
    // Writes the settings file anew, so a user name found in it later can only come from this
    // second part.
    SetUp();
    view_ = ScriptedView{};
    refusedUnless_ = "secret";
    view_.passwords = {std::string("secret")};
    view_.loginUser = "alice";
    view_.keepUser = true;
    Start();
    EXPECT_NE(Read("ORVANTIS.INI").find("User=alice\n"), std::string::npos);
    EXPECT_EQ(Read("ORVANTIS.INI").find("secret"), std::string::npos);
    form_.reset();
    // The new view has no login name scripted, so the "alice" seen below must have come from the
    // settings file.
    view_ = ScriptedView{};
    view_.passwords = {std::string("secret")};
    Start();
    EXPECT_EQ(view_.loginUsers, (std::vector<std::string>{"alice"}));

    // Cancelled: the login fails with the server's reason.
    TearDown();
    SetUp();
    // A view without scripted passwords stands for a user who cancels the box.
    view_ = ScriptedView{};
    refusedUnless_ = "secret";
    Start();
    ASSERT_EQ(view_.shown.size(), 1u);
    // The message is made of the window's own words, the server's reason and a closing full stop.
    EXPECT_EQ(view_.shown[0].text, "Unable to login! Cannot log in: HTTP 401.");
}

TEST_F(FormTest, a_service_that_cannot_be_made_leaves_the_window_empty) {
    failCreation_ = true;
    Form& form = Start({"orvantis", "/auto"});
    ASSERT_EQ(view_.shown.size(), 1u);
    // The text lacks "Unable to login!", because there was no session to log in with.
    EXPECT_EQ(view_.shown[0].text, "Unknown address book service: x.");
    EXPECT_TRUE(view_.books.empty());
    EXPECT_TRUE(view_.instructionFile.empty());
    // Even with /auto the program stays open here, unlike after a login failure. Start-up stops
    // before the rule file is taken up.
    EXPECT_FALSE(form.Ended());
}

TEST_F(FormTest, the_auto_argument_starts_the_unattended_run) {
    // The argument counts just in first place after the program name, with a slash and in any mix
    // of capitals. "-AUTO", or "/AUTO" after another argument, starts the ordinary window.
    const struct {
        std::vector<std::string> arguments;
        bool runs;
    } cases[] = {
        {{"orvantis", "/AUTO"}, true},       {{"orvantis", "/auto"}, true},
        {{"orvantis", "/AuTo", "x"}, true},  {{"orvantis", "-AUTO"}, false},
        {{"orvantis", "x", "/AUTO"}, false}, {{"orvantis"}, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        view_ = ScriptedView{};
        Form& form = Start(c.arguments);
        EXPECT_EQ(LogExists(), c.runs) << c.arguments.size();
        EXPECT_EQ(form.Ended(), c.runs);
        EXPECT_EQ(view_.allDisabled, c.runs);
        if (!c.runs) continue;
        // No book was selected in the view, yet both were run, A before B: the unattended run
        // takes the whole account.
        EXPECT_EQ(LogFile(),
                  "Ann was ann@sales.olddomain.example now ann@newdomain.example\r\n"
                  "Bo is bo@else.example (unchanged).\r\n"
                  "Cy was cy@sales.olddomain.example now cy@newdomain.example\r\n");
        EXPECT_EQ(view_.quitStatus, 0);
        EXPECT_TRUE(view_.shown.empty());
    }
}

TEST_F(FormTest, an_unattended_run_that_fails_ends_with_status_1) {
    // The card has no END line, so the book cannot be read and the run fails after a login that
    // worked.
    Write("account/A.vcf", "BEGIN:VCARD\r\nFN:Broken\r\n");
    Form& form = Start({"orvantis", "/AUTO"});
    ASSERT_EQ(view_.shown.size(), 1u);
    EXPECT_EQ(view_.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(form.Ended());
    EXPECT_EQ(view_.quitStatus, 1);
}

TEST_F(FormTest, go_runs_the_selected_books_and_restores_the_controls) {
    Form& form = Start();
    view_.selected = {false, true};
    view_.prompt = true;
    bool duringRun = false;
    std::string progressDuringRun;
    view_.onQuestion = [&] {
        // Looked at from inside the question, as the controls are given back and the progress text
        // is cleared by the time Go returns.
        duringRun = !view_.runControlsEnabled && form.Control().Active();
        progressDuringRun = view_.progress;
    };
    view_.answers = {ChangeAnswer::Yes};
    form.Go();
    EXPECT_TRUE(duringRun);
    // Pass 1 over B, at entry 1 of 1.
    EXPECT_EQ(progressDuringRun, "B 1 1/1");
    EXPECT_TRUE(view_.progress.empty());
    EXPECT_EQ(view_.shown.back().text,
              "Change Cy from cy@sales.olddomain.example to cy@newdomain.example?");
    EXPECT_TRUE(view_.runControlsEnabled);
    EXPECT_FALSE(form.Control().Active());
    EXPECT_EQ(LogFile(), "Cy was cy@sales.olddomain.example now cy@newdomain.example\r\n");
    form.Go();  // Go! clears the log first
    // The second run finds Cy at the new domain already and adds one line. Without the clearing
    // there would be two.
    EXPECT_EQ(view_.log.size(), 1u);
}

TEST_F(FormTest, a_question_is_asked_with_the_log_so_far_on_screen) {
    Form& form = Start();
    view_.SelectAllBooks();
    view_.prompt = true;
    std::vector<int> refreshesAtQuestions;
    // Notes how often the log had been redrawn when each question came up.
    view_.onQuestion = [&] { refreshesAtQuestions.push_back(view_.refreshes); };
    form.Go();
    // One redraw before each question. Bo is handled between the two and needs neither a question
    // nor a redraw of his own.
    EXPECT_EQ(refreshesAtQuestions, (std::vector<int>{1, 2}));  // Ann's question, then Cy's
    EXPECT_EQ(view_.log.size(), 3u);
}

TEST_F(FormTest, exit_during_a_run_asks_and_exit_when_idle_ends) {
    Form& form = Start();
    view_.SelectAllBooks();
    view_.prompt = true;
    view_.onQuestion = [&] { form.Exit(); };  // "Exit" while the run asks
    view_.stopAnswers = {false};
    form.Go();
    // Asked after Ann and after Cy (Bo needs no answer); Cancel both times.
    EXPECT_EQ(Count("Exit this application before completion?"), 2);
    EXPECT_FALSE(form.Ended());
    // With no run going on the form ends at once, without the question counted above.
    form.Exit();
    EXPECT_TRUE(form.Ended());
    EXPECT_TRUE(view_.closed);
}

// The stopped run's log is saved, ending with where it stopped, before the program ends.
TEST_F(FormTest, exit_answered_ok_saves_the_log_so_far_and_ends) {
    Write("ORVANTIS.LOG", "earlier\r\n");
    Form& form = Start();
    view_.SelectAllBooks();
    view_.prompt = true;
    // Exit is called while Ann's question is open, so the stop is agreed to before her own answer
    // is given.
    view_.onQuestion = [&] { form.Exit(); };
    view_.answers = {ChangeAnswer::Yes};
    view_.stopAnswers = {true};
    form.Go();
    EXPECT_TRUE(form.Ended());
    // Ann's answer still counts, and her change is made, logged and written back. Bo and Cy are
    // not reached, so they have no lines.
    EXPECT_EQ(LogFile(),
              "Ann was ann@sales.olddomain.example now ann@newdomain.example\r\n"
              "STOPPED--> by the user after Ann in A; the rest of the run was not done\r\n");
    EXPECT_NE(Read("account/A.vcf").find("ann@newdomain.example"), std::string::npos);
}

TEST_F(FormTest, go_with_no_book_selected_runs_nothing_and_keeps_the_log) {
    Write("ORVANTIS.LOG", "earlier\r\n");
    Form& form = Start();
    // Stands for the lines of an earlier run, which Go clears only when it has a book to run.
    view_.log = {"shown before"};
    form.Go();
    EXPECT_EQ(LogFile(), "earlier\r\n");
    EXPECT_EQ(view_.status,
              "No address book is selected: select the books to process. Nothing was run, and "
              "the log of the last run was left as it was");
    EXPECT_TRUE(view_.runControlsEnabled);
    EXPECT_EQ(view_.log, std::vector<std::string>{"shown before"});
}

TEST_F(FormTest, a_close_during_a_run_lets_it_finish_and_declines_later_questions) {
    Form& form = Start();
    view_.SelectAllBooks();
    view_.prompt = true;
    bool closedOnce = false;
    // Yes is scripted for Cy too, so his unchanged line shows that the close, and not a missing
    // answer, declined the change.
    view_.answers = {ChangeAnswer::Yes, ChangeAnswer::Yes};
    view_.onQuestion = [&] {
        // Closes the view once, at the first question, even if another question should reach this
        // function.
        if (closedOnce) return;
        closedOnce = true;
        view_.Close();
    };
    form.Go();
    // Ann's change was asked before the close; Cy's question came after and was declined.
    EXPECT_EQ(LogFile(),
              "Ann was ann@sales.olddomain.example now ann@newdomain.example\r\n"
              "Bo is bo@else.example (unchanged).\r\n"
              "Cy is cy@sales.olddomain.example (unchanged).\r\n");
    EXPECT_TRUE(form.Ended());
    EXPECT_TRUE(view_.closed);
}

TEST_F(FormTest, browse_confirmed_and_cancelled) {
    Form& form = Start();
    const std::string before = view_.instructionFile;
    // No file is scripted yet, which stands for a cancelled dialog: the path and the rules in use
    // both stay.
    form.ChooseInstructionFile();
    EXPECT_EQ(view_.instructionFile, before);
    EXPECT_EQ(std::distance(form.Rules().begin(), form.Rules().end()), 1L);
    Write("other.SRI", "[A]\n[B]\n");
    view_.chosenFile = (Folder() / "other.SRI").string();
    form.ChooseInstructionFile();
    // Choosing the same file twice must replace the rules and not add to them: its two sections
    // give 2 below, not 4.
    form.ChooseInstructionFile();
    EXPECT_EQ(view_.instructionFile, *view_.chosenFile);
    EXPECT_EQ(std::distance(form.Rules().begin(), form.Rules().end()), 2L);
}

TEST_F(FormTest, a_double_click_shows_the_selected_line) {
    Form& form = Start();
    view_.SelectAllBooks();
    form.Go();
    // Empties the list of shown messages, so the checks below see just what ShowLogLine adds.
    view_.shown.clear();
    form.ShowLogLine();
    EXPECT_TRUE(view_.shown.empty());
    // Lines are counted from 0: the log is Ann, Bo, Cy, so 1 is Bo's line.
    view_.selectedLogLine = 1;
    form.ShowLogLine();
    ASSERT_EQ(view_.shown.size(), 1u);
    EXPECT_EQ(view_.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(view_.shown[0].text, "Bo is bo@else.example (unchanged).");
}

TEST_F(FormTest, a_failed_run_shows_the_error_and_restores_the_window) {
    Write("account/A.vcf", "BEGIN:VCARD\r\nFN:Broken\r\n");
    Form& form = Start();
    view_.SelectAllBooks();
    form.Go();
    ASSERT_EQ(view_.shown.size(), 1u);
    EXPECT_EQ(view_.shown[0].kind, MessageKind::Error);
    // The beginning of the text is left out of the check. The end gives the reader's reason and
    // then the form's own assurance about the books.
    EXPECT_TRUE(view_.shown[0].text.ends_with(
        "line 1: BEGIN:VCARD without END:VCARD; no address book had been changed."));
    EXPECT_TRUE(view_.runControlsEnabled);
    EXPECT_FALSE(LogExists());
    // The failed run no longer counts as active, so the form can end without asking.
    form.Exit();
    EXPECT_TRUE(form.Ended());
}

}  // namespace

// The box that drops kept addresses makes the preview and the run remove them first.
TEST_F(FormTest, the_drop_box_drops_the_kept_addresses_in_preview_and_run) {
    // Ann has the new address already, so the ordinary rule finds nothing to change and the one
    // change left is the removal of the address marked as kept.
    Write("account/A.vcf",
          "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nEMAIL:ann@newdomain.example\r\n"
          "EMAIL;X-ORVANTIS-KEPT=TRUE:ann@sales.olddomain.example\r\nEND:VCARD\r\n");
    Form& form = Start();
    view_.selected = {true, false};
    view_.dropKept = true;
    view_.previewAnswers = {true};
    form.PreviewThenApply();
    ASSERT_FALSE(view_.previews.empty());
    // The preview lists the removal under its own word, "dropped", and has no address line for
    // Ann.
    EXPECT_EQ(view_.previews[0].changes, "A:\n  dropped  Ann: ann@sales.olddomain.example\n");
    // The marked line goes and the rest of the card is kept byte for byte.
    EXPECT_EQ(
        Read("account/A.vcf"),
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nEMAIL:ann@newdomain.example\r\nEND:VCARD\r\n");
    // Ann has two lines, and their order shows the order of work: the kept address is removed
    // first, then the rules are tried on what remains.
    EXPECT_EQ(LogFile(),
              "Ann no longer keeps ann@sales.olddomain.example\r\n"
              "Ann is ann@newdomain.example (unchanged).\r\n");
}
