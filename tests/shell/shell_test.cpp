// The window's Qt face: its layout, its controls as the form fills and reads them, real
// clicks and closes forwarded to the form, and what Qt shows (the status bar, message boxes).
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <fstream>
#include <functional>

#include "answer_queue.h"
#include "processing/run_progress.h"
#include "service/service_error.h"
#include "service/session_factory.h"
#include "shell/dialogs.h"
#include "shell/form1.h"

using orvantis::ChangeAnswer;

namespace {

// Records every box and answers questions from queues (No / Cancel when empty).
class FakeDialogs : public Dialogs {
  public:
    // One recorded box or question; the kind tells a plain message from a question, so a test can
    // check both what was said and how.
    struct Shown {
        Kind kind;
        QString text;
    };
    // Messages and questions share this list in the order they came, so an empty list means that
    // neither was raised. File choices, service choices, logins and previews leave no trace here.
    std::vector<Shown> shown;
    std::deque<orvantis::ChangeAnswer> answers;  // the Yes/No questions' too
    // Kept apart from the other answers, so queueing a Yes for a change can't also answer an
    // OK/Cancel box.
    std::deque<bool> stopAnswers;
    std::optional<QString> chosenFile;
    // Runs while the form waits for an answer, which lets a test look at the window or act on it
    // in the middle of a run.
    std::function<void()> onQuestion;

    void Show(QWidget*, Kind kind, const QString& text) override { shown.push_back({kind, text}); }
    // Goes through AskChange, so it is recorded as a Confirmation, fires the hook and takes from
    // the same queue. Every answer but Yes counts as no.
    bool AskYesNo(QWidget* parent, const QString& text) override {
        return AskChange(parent, text) == orvantis::ChangeAnswer::Yes;
    }
    orvantis::ChangeAnswer AskChange(QWidget*, const QString& text) override {
        shown.push_back({Kind::Confirmation, text});
        // The hook comes after the recording and before the answer is taken, so it can read the
        // question in shown and can still queue the answer to it.
        if (onQuestion) onQuestion();
        return NextAnswer(answers);
    }
    // Recorded as a Warning and answered from its own queue; the onQuestion hook doesn't run for
    // it.
    bool AskOkCancel(QWidget*, const QString& text) override {
        shown.push_back({Kind::Warning, text});
        return NextAnswer(stopAnswers);
    }
    std::optional<QString> ChooseInstructionFile(QWidget*, const QString&) override {
        return chosenFile;
    }
    std::optional<QString> ChooseService(QWidget*, const QString&) override {
        return chosenService;
    }
    std::optional<Login> AskLogin(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    // Keeps the text of the changes, drops the other text and returns false whatever it was given.
    bool ShowPreview(QWidget*, const QString& changes, const QString&) override {
        previews.push_back(changes);
        return false;
    }
    std::vector<QString> previews;
    std::optional<QString> chosenService;
};

// Binary mode keeps line ends byte for byte on every platform. The unnamed stream closes at the
// end of the statement, so the file is complete before the next step reads it. A folder that
// doesn't exist is not created, and the failure is silent.
void WriteFile(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Read in binary so that the \r\n ends of the log can be compared exactly. A missing file gives an
// empty string, not an error.
std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const kRules =
    "[Sales]\nENDS=@sales.olddomain.example\nUSER=START TO "
    "`@`\nEMAILADDR=%USER%newdomain.example\n";

// Makes one complete card, so joining several results gives a book file with several entries. The
// name and address go in unescaped; pass plain text without line breaks or vCard separators.
std::string User(const std::string& name, const std::string& email) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + name + "\r\nEMAIL:" + email + "\r\nEND:VCARD\r\n";
}

// A session whose book of the given name tells of a part it could not read.
class UnreadPartSession : public orvantis::Session {
  public:
    // The wrapping goes down level by level, from session to account to book list to book, because
    // only the book can report problems. Everything else is passed on to the inner objects.
    UnreadPartSession(std::shared_ptr<orvantis::Session> inner, std::string book, std::string part)
        : inner_(std::move(inner)), book_(std::move(book)), part_(std::move(part)) {}
    void Login() override { inner_->Login(); }
    std::vector<std::string> WriteBack() override { return inner_->WriteBack(); }
    std::shared_ptr<orvantis::Account> RootAccount() override {
        // The account, and the list it hands out, refer back to this session without owning it, so
        // neither may be used after the session is gone.
        return std::make_shared<AccountOf>(*this, inner_->RootAccount());
    }

  private:
    // Holds its own copy of the problems, so unlike the list and the account it doesn't depend on
    // the session staying alive.
    class BookOf : public orvantis::AddressBook {
      public:
        BookOf(std::shared_ptr<orvantis::AddressBook> inner, std::vector<std::string> problems)
            : inner_(std::move(inner)), problems_(std::move(problems)) {}
        std::string Name() override { return inner_->Name(); }
        std::shared_ptr<orvantis::EntryCollection> AddressBookEntries() override {
            return inner_->AddressBookEntries();
        }
        // Answers with the given list alone; problems the inner book may have are not added.
        std::vector<std::string> Problems() override { return problems_; }

      private:
        std::shared_ptr<orvantis::AddressBook> inner_;
        std::vector<std::string> problems_;
    };
    class ListOf : public orvantis::Collection<orvantis::AddressBook> {
      public:
        ListOf(UnreadPartSession& session,
               std::shared_ptr<orvantis::Collection<orvantis::AddressBook>> inner)
            : session_(session), inner_(std::move(inner)) {}
        int Count() override { return inner_->Count(); }
        // Makes a new wrapper at each call. Every book is wrapped, but one whose name differs from
        // the chosen one gets an empty problem list.
        std::shared_ptr<orvantis::AddressBook> Item(int position) override {
            auto book = inner_->Item(position);
            std::vector<std::string> problems;
            // The comparison is exact, case included; a name that matches no book leaves the
            // session behaving as if nothing had been unread.
            if (book->Name() == session_.book_) problems.push_back(session_.part_);
            return std::make_shared<BookOf>(book, problems);
        }

      private:
        UnreadPartSession& session_;
        std::shared_ptr<orvantis::Collection<orvantis::AddressBook>> inner_;
    };
    class AccountOf : public orvantis::Account {
      public:
        AccountOf(UnreadPartSession& session, std::shared_ptr<orvantis::Account> inner)
            : session_(session), inner_(std::move(inner)) {}
        std::shared_ptr<orvantis::Collection<orvantis::AddressBook>> AddressBooks() override {
            return std::make_shared<ListOf>(session_, inner_->AddressBooks());
        }

      private:
        UnreadPartSession& session_;
        std::shared_ptr<orvantis::Account> inner_;
    };

    std::shared_ptr<orvantis::Session> inner_;
    std::string book_;
    std::string part_;
};

}  // namespace

// Qt Test runs each private slot as a test and calls init before each one, so the tests share no
// files or answers and can run in any order. Each builds its form with MakeForm, after any change
// to the files or flags it needs.
class ShellTest : public QObject {
    Q_OBJECT

  private:
    // Replacing the pointer deletes the former folder with everything the previous test wrote
    // there.
    std::unique_ptr<QTemporaryDir> home_;
    // Forms get a pointer to this object, so it has to outlive them; init assigns to it in place.
    FakeDialogs dialogs_;
    // Counts attempts, including those that fail, as it goes up before the exception is thrown.
    int sessionsCreated_ = 0;
    bool failCreation_ = false;
    std::string unreadPart_;  // when set, book B's service could not read this part of it

    // With no name it gives the temporary folder itself, which is how the form's home folder is
    // passed on.
    QString Home(const QString& name = {}) const { return home_->filePath(name); }

    // The first argument stands for the program's name, as in argv, so switches such as /AUTO come
    // second. The form is not activated here: tests call Activated themselves to load the files
    // and the books.
    std::unique_ptr<TForm1> MakeForm(QStringList arguments = {QStringLiteral("orvantis")}) {
        ShellEnvironment environment{
            [this](const std::string& address,
                   const orvantis::SessionOptions& options) -> std::shared_ptr<orvantis::Session> {
                // The flags are read through the captured test object when a session is asked for,
                // not when the form is built.
                ++sessionsCreated_;
                if (failCreation_) throw orvantis::ServiceError("Unknown address book service: x");
                auto session = orvantis::CreateSession(address, options);
                if (unreadPart_.empty()) return session;
                return std::make_shared<UnreadPartSession>(session, "B", unreadPart_);
            },
            std::move(arguments), [this] { return std::filesystem::path(Home().toStdString()); },
            &dialogs_};
        return std::make_unique<TForm1>(std::move(environment));
    }

    // What the status bar shows: a run's progress while it goes, else the form's text.
    static QString Status(TForm1& form) {
        // The temporary message comes first because an empty one means that no progress is
        // showing; only then does the label hold the text to check.
        const QString message = form.statusBar()->currentMessage();
        return message.isEmpty() ? Find<QLabel>(form, "StatusText")->text() : message;
    }

    template <typename Widget>
    static Widget* Find(TForm1& form, const char* name) {
        // Both type and object name must match, so a control of another class is also reported as
        // missing. qFatal ends the whole test program, which is why callers use the result without
        // a null check.
        auto* widget = form.findChild<Widget*>(QLatin1String(name));
        if (widget == nullptr) qFatal("no control %s", name);
        return widget;
    }

  private slots:
    void init() {
        // Must come first, as Home builds all the paths below from the new folder.
        home_ = std::make_unique<QTemporaryDir>();
        // Writing a file doesn't create its folder, so this has to exist before the two books are
        // written.
        QDir(Home()).mkdir(QStringLiteral("account"));
        // Book A has one address the rule changes and one it leaves; book B has one it changes. A
        // run over both thus logs three lines and, with prompting on, asks two questions.
        WriteFile(Home("account/A.vcf"),
                  User("Ann", "ann@sales.olddomain.example") + User("Bo", "bo@else.example"));
        WriteFile(Home("account/B.vcf"), User("Cy", "cy@sales.olddomain.example"));
        WriteFile(Home("ORVANTIS.SRI"), kRules);
        // Points the form at the folder of .vcf files, where each file becomes a book named after
        // it: A.vcf is book A.
        WriteFile(Home("ORVANTIS.INI"),
                  "[Settings]\nService=local:" + Home("account").toStdString());
        // Besides old answers this drops the old hook, whose lambda refers to local variables of a
        // test that has already returned.
        dialogs_ = FakeDialogs{};
        sessionsCreated_ = 0;
        failCreation_ = false;
        unreadPart_.clear();
    }

    // Looks at the window as built, before Activated; that is why the instruction file box is
    // still expected to be empty.
    void controls_are_laid_out_as_named() {
        auto form = MakeForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("ORVANTIS"));
        QCOMPARE(Find<QLabel>(*form, "Label1")->text(), QStringLiteral("Address Books:"));
        QCOMPARE(Find<QPushButton>(*form, "Button1")->text(), QStringLiteral("Go!"));
        QCOMPARE(Find<QPushButton>(*form, "Button2")->text(), QStringLiteral("Exit"));
        QCOMPARE(Find<QCheckBox>(*form, "CheckBox1")->text(),
                 QStringLiteral("Prompt on changes to eMail addresses"));
        QVERIFY(!Find<QCheckBox>(*form, "CheckBox1")->isChecked());
        QCOMPARE(Find<QCheckBox>(*form, "CheckBox2")->text(),
                 QStringLiteral("Drop the old addresses kept for a transition"));
        QVERIFY(!Find<QCheckBox>(*form, "CheckBox2")->isChecked());
        QVERIFY(Find<QLineEdit>(*form, "Edit1")->text().isEmpty());
        QVERIFY(Find<QLineEdit>(*form, "Edit1")->isReadOnly());
        QVERIFY(!Find<QToolButton>(*form, "BitBtn1")->icon().isNull());
        QCOMPARE(Find<QLabel>(*form, "Label4")->text(), QStringLiteral("Address Book Service:"));
        QVERIFY(Find<QLineEdit>(*form, "Edit2")->isReadOnly());
        QCOMPARE(Find<QPushButton>(*form, "Button3")->text(), QStringLiteral("Change..."));
        QCOMPARE(Find<QListWidget>(*form, "ListBox2")->selectionMode(),
                 QAbstractItemView::ExtendedSelection);
        // Tab order: ListBox2, Button1, Button4, Button5, Button2, ListBox1, Edit1, BitBtn1,
        // Edit2, Button3, CheckBox1, CheckBox2.
        const char* order[] = {"ListBox2", "Button1",  "Button4",   "Button5",
                               "Button2",  "ListBox1", "Edit1",     "BitBtn1",
                               "Edit2",    "Button3",  "CheckBox1", "CheckBox2"};
        // Follows Qt's own focus chain from the first control. Widgets that can't take focus are
        // skipped, but an unexpected focusable one makes the next name comparison fail.
        QWidget* widget = Find<QWidget>(*form, order[0]);
        for (std::size_t i = 1; i < std::size(order); ++i) {
            widget = widget->nextInFocusChain();
            while (widget->focusPolicy() == Qt::NoFocus) widget = widget->nextInFocusChain();
            QCOMPARE(widget->objectName(), QLatin1String(order[i]));
        }
    }

    void a_missing_instruction_file_is_told_in_the_status_bar() {
        // Has to go before Activated, which is when the form looks for the file.
        QFile::remove(Home("ORVANTIS.SRI"));
        auto form = MakeForm();
        form->Form().Activated();
        QCOMPARE(Status(*form), QStringLiteral("No instruction file at ") + Home("ORVANTIS.SRI") +
                                    QStringLiteral(": a run changes nothing"));
        WriteFile(Home("Other.SRI"), kRules);
        dialogs_.chosenFile = Home("Other.SRI");
        // The click asks the fake for a file and gets Other.SRI, so the message must change from
        // the missing file to the one now in use.
        Find<QToolButton>(*form, "BitBtn1")->click();
        QCOMPARE(Status(*form), QStringLiteral("Instruction file in use: ") + Home("Other.SRI"));
    }

    void start_up_fills_the_controls() {
        auto form = MakeForm();
        form->Form().Activated();
        // A window can be activated many times; the second call must not open another session or
        // list the books twice, hence one session and two books below.
        form->Form().Activated();
        QCOMPARE(sessionsCreated_, 1);
        auto* books = Find<QListWidget>(*form, "ListBox2");
        QCOMPARE(books->count(), 2);
        QCOMPARE(books->item(0)->text(), QStringLiteral("A"));
        QCOMPARE(Find<QLineEdit>(*form, "Edit1")->text(), Home("ORVANTIS.SRI"));
        // The single [Sales] section gives one rule.
        QCOMPARE(std::distance(form->Form().Rules().begin(), form->Form().Rules().end()), 1L);
        QVERIFY(dialogs_.shown.empty());
    }

    // The unattended run turns every control off but the log list.
    void auto_argument_turns_the_controls_off() {
        auto form = MakeForm({QStringLiteral("orvantis"), QStringLiteral("/AUTO")});
        form->show();
        // With /AUTO activation alone carries out the run and ends the form: no book is selected
        // and Go! is not pressed.
        form->Form().Activated();
        QVERIFY(form->Form().Ended());
        QVERIFY(QFile::exists(Home("ORVANTIS.LOG")));
        // The common base class lets one loop find push buttons, a check box and a tool button
        // alike.
        for (const char* name : {"Button1", "Button2", "CheckBox1", "BitBtn1"})
            QVERIFY(!Find<QAbstractButton>(*form, name)->isEnabled());
        QVERIFY(!Find<QLineEdit>(*form, "Edit1")->isEnabled());
        QVERIFY(!Find<QListWidget>(*form, "ListBox2")->isEnabled());
        QVERIFY(Find<QListView>(*form, "ListBox1")->isEnabled());
        QVERIFY(dialogs_.shown.empty());
    }

    void go_runs_the_selected_books_and_restores_the_controls() {
        auto form = MakeForm();
        form->Form().Activated();
        auto* books = Find<QListWidget>(*form, "ListBox2");
        // Row 1 is book B, so Ann and Bo in book A must stay out of the counts and the log.
        books->item(1)->setSelected(true);
        Find<QCheckBox>(*form, "CheckBox1")->setChecked(true);
        bool disabledDuringRun = false;
        QString statusDuringRun;
        // The click returns only when the run is over, so the state during the run can only be
        // seen from inside a question. Results are stored here and checked afterwards. Button2 has
        // to stay enabled while the others are off.
        dialogs_.onQuestion = [&] {
            disabledDuringRun = !Find<QPushButton>(*form, "Button1")->isEnabled() &&
                                !Find<QToolButton>(*form, "BitBtn1")->isEnabled() &&
                                Find<QPushButton>(*form, "Button2")->isEnabled() &&
                                form->Form().Control().Active();
            statusDuringRun = form->statusBar()->currentMessage();
        };
        dialogs_.answers = {ChangeAnswer::Yes};
        Find<QPushButton>(*form, "Button1")->click();
        QVERIFY(disabledDuringRun);
        // Cy is the only entry of book B, hence entry 1 of 1; the question comes up in the first
        // of the two passes.
        QCOMPARE(statusDuringRun, QStringLiteral("B: pass 1 of 2 (user entries), entry 1 of 1"));
        QCOMPARE(Status(*form),
                 QStringLiteral("Done: 1 address changed, 0 members repointed, 0 entries created, "
                                "0 entries deleted; 1 book written (B); log: ") +
                     Home("ORVANTIS.LOG") + QStringLiteral("; backups in ") +
                     Home("account/.backup"));
        QCOMPARE(
            dialogs_.shown.back().text,
            QStringLiteral("Change Cy from cy@sales.olddomain.example to cy@newdomain.example?"));
        QVERIFY(Find<QPushButton>(*form, "Button1")->isEnabled());
        QVERIFY(Find<QToolButton>(*form, "BitBtn1")->isEnabled());
        QVERIFY(!form->Form().Control().Active());
        QCOMPARE(ReadFile(Home("ORVANTIS.LOG")),
                 std::string("Cy was cy@sales.olddomain.example now cy@newdomain.example\r\n"));
        // Book B is still selected and has one entry, so the second run logs one line. Had the
        // first run's line stayed, there would be two.
        form->Form().Go();  // Go! clears the log first
        QCOMPARE(Find<QListView>(*form, "ListBox1")->model()->rowCount(), 1);
    }

    void a_question_is_asked_with_the_log_so_far_on_screen() {
        auto form = MakeForm();
        form->Form().Activated();
        Find<QListWidget>(*form, "ListBox2")->selectAll();
        Find<QCheckBox>(*form, "CheckBox1")->setChecked(true);
        auto* log = Find<QListView>(*form, "ListBox1");
        std::vector<int> rowsAtQuestions;
        // Counts the rows of the view's model, not the lines logged, so lines still held back at
        // the time of a question would make the numbers too low.
        dialogs_.onQuestion = [&] { rowsAtQuestions.push_back(log->model()->rowCount()); };
        form->Form().Go();
        // Ann is asked about first; Cy after the lines of Ann (declined) and Bo.
        QCOMPARE(rowsAtQuestions, (std::vector<int>{0, 2}));
        // With no answers queued both changes are declined, yet each of the three entries still
        // gets its line.
        QCOMPARE(log->model()->rowCount(), 3);
    }

    // Lines and progress reach the screen together, a moment after they come, and at once
    // when the run ends; not one repaint for each.
    void run_display_shows_lines_and_progress_soon_and_at_the_end() {
        LogModel log;
        QStatusBar status;
        // Declared after the log and the status bar, so it is destroyed before the two objects it
        // updates.
        RunDisplay display(log, status);
        display.ShowProgress("B", orvantis::kUserPass, 1, 2);
        display.AppendLog("first");
        display.AppendLog("second");
        // Nothing has returned to the event loop yet, so both lines are still held back.
        QCOMPARE(log.rowCount(), 0);
        // QTRY_COMPARE keeps processing events until the value fits or time runs out, which gives
        // the delayed update its chance to happen.
        QTRY_COMPARE(log.rowCount(), 2);
        QCOMPARE(status.currentMessage(),
                 QStringLiteral("B: pass 1 of 2 (user entries), entry 1 of 2"));
        // A wait for the busy mail client is shown at once, until the next progress.
        display.ShowWaiting("Item");
        // A plain comparison on purpose: no events are processed in between, so the waiting text
        // must be there as soon as ShowWaiting returns.
        QCOMPARE(status.currentMessage(),
                 QStringLiteral("B: pass 1 of 2 (user entries), entry 1 of 2; waiting for the "
                                "mail client, which is busy (Item)"));
        display.ShowProgress("B", orvantis::kGroupPass, 2, 2);
        display.AppendLog("third");
        // An empty progress call marks the end of the run. It must bring out the held third line
        // at once and clear the message, again without help from the event loop.
        display.ShowProgress({}, 0, 0, 0);
        QCOMPARE(log.rowCount(), 3);
        QVERIFY(status.currentMessage().isEmpty());
    }

    void double_click_shows_the_selected_line() {
        auto form = MakeForm();
        form->Form().Activated();
        Find<QListWidget>(*form, "ListBox2")->selectAll();
        form->Form().Go();
        dialogs_.shown.clear();
        // No line is current yet, so there is nothing to show and no box may appear.
        form->Form().ShowLogLine();
        QVERIFY(dialogs_.shown.empty());
        auto* log = Find<QListView>(*form, "ListBox1");
        // The rows follow the entries, Ann, Bo, Cy, so row 1 is Bo's line.
        log->setCurrentIndex(log->model()->index(1, 0));
        // Sends the signal directly instead of a mouse event, so the test needs no visible window
        // or screen position.
        emit log->doubleClicked(log->currentIndex());
        QCOMPARE(dialogs_.shown.size(), 1u);
        QVERIFY(dialogs_.shown[0].kind == Dialogs::Kind::Information);
        QCOMPARE(dialogs_.shown[0].text, QStringLiteral("Bo is bo@else.example (unchanged)."));
    }

    // A part of a book the service could not read is told in the status bar after the run.
    void unread_parts_of_a_book_are_told_after_the_run() {
        // Set before the form is activated, because the session is wrapped only if this text is
        // present when it is created.
        unreadPart_ = "https://server/u/B/broken.vcf, line 3: BEGIN:VCARD inside a card";
        auto form = MakeForm();
        form->Form().Activated();
        Find<QListWidget>(*form, "ListBox2")->selectAll();
        form->Form().Go();
        QCOMPARE(dialogs_.shown.size(), 0u);
        const QString status = Status(*form);
        // Only the start and the end are compared; the counts and paths between them are covered
        // by the test of a single book's run.
        QVERIFY2(status.startsWith(QStringLiteral("Done: ")), qPrintable(status));
        QVERIFY2(status.endsWith(QStringLiteral(
                     ". Not read, left as it was: https://server/u/B/broken.vcf, line 3: "
                     "BEGIN:VCARD inside a card")),
                 qPrintable(status));
    }

    void close_during_a_run_lets_it_finish() {
        auto form = MakeForm();
        form->show();
        form->Form().Activated();
        Find<QListWidget>(*form, "ListBox2")->selectAll();
        Find<QCheckBox>(*form, "CheckBox1")->setChecked(true);
        bool closedOnce = false;
        // Two Yes answers are queued so that Cy's unchanged line can't be put down to an empty
        // queue, which would also decline.
        dialogs_.answers = {ChangeAnswer::Yes, ChangeAnswer::Yes};
        dialogs_.onQuestion = [&] {
            // Keeps a later question from closing the window a second time.
            if (closedOnce) return;
            closedOnce = true;
            // Comes from inside Go, while the first question is open, so the form has to note the
            // wish to close and finish the books before it ends.
            form->close();
        };
        form->Form().Go();
        // Ann's change was asked before the close; Cy's question came after and was declined.
        QCOMPARE(ReadFile(Home("ORVANTIS.LOG")),
                 std::string("Ann was ann@sales.olddomain.example now ann@newdomain.example\r\n"
                             "Bo is bo@else.example (unchanged).\r\n"
                             "Cy is cy@sales.olddomain.example (unchanged).\r\n"));
        QVERIFY(form->Form().Ended());
    }

    // A question carries names from the books: markup in them is shown as written, never as
    // styling or a link.
    void message_boxes_show_their_text_as_written() {
        const QString text = QStringLiteral(
            "Change <b>Eve</b><a href=\"https://example.com\">x</a> from a@x.example to "
            "b@x.example?");
        // The box is only built, not run, so the test doesn't block waiting for a click.
        const auto box = NewMessageBox(nullptr, Dialogs::Kind::Confirmation, text,
                                       QMessageBox::Yes | QMessageBox::No);
        // This is the object name Qt itself gives the text label inside a QMessageBox.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        // The label's text would be the same under automatic format detection, which would still
        // render the tags; only the format proves that they show as written.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // Enter in the preview's search box finds the next match, with the box empty too; only
    // a click on Apply applies the run.
    void enter_in_the_preview_never_applies() {
        const auto dialog = NewPreviewDialog(nullptr, QStringLiteral("Work\n  a -> b\n"),
                                             QStringLiteral("a was a now b\n"));
        dialog->show();
        // Key events go to the search box, so the dialog has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("PreviewSearch"));
        search->setFocus();
        // The first Enter comes with the search box empty, the case where a dialog's default
        // button could most easily take the key.
        QTest::keyClick(search, Qt::Key_Return);
        QTest::keyClicks(search, QStringLiteral("now"));
        QTest::keyClick(search, Qt::Key_Return);
        // Key_Enter is the keypad key, which Qt reports apart from Return. The texts contain "now"
        // just once, so this further search has to end on the same match.
        QTest::keyClick(search, Qt::Key_Enter);
        // The result reads Rejected from the start, so on its own it wouldn't show a dialog that
        // had closed by cancelling; being visible does.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        const auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("PreviewText"));
        QCOMPARE(text->textCursor().selectedText(), QStringLiteral("now"));
        dialog->findChild<QPushButton*>(QStringLiteral("PreviewApply"))->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    // The login box asks for the user name, shown as the one known, and the password, shown as
    // dots; keeping the user name is offered, ticked when one is known.
    void the_login_box_asks_for_user_and_password() {
        // Runs once with no known user, where the box must be unticked, and once with "alice",
        // where the name is filled in and the box ticked.
        for (const QString& user : {QString(), QStringLiteral("alice")}) {
            const auto dialog = NewLoginDialog(
                nullptr, QStringLiteral("HTTP 401\n\nUser name and password:"), user);
            const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("UserName"));
            const auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("Password"));
            const auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("KeepUser"));
            // A failed QVERIFY leaves the test at once, so the lines below never use a null
            // pointer.
            QVERIFY(name != nullptr && password != nullptr && keep != nullptr);
            QCOMPARE(name->text(), user);
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            QCOMPARE(keep->text(), QStringLiteral("Keep the user name (never the password)"));
            QCOMPARE(keep->isChecked(), !user.isEmpty());
        }
    }
};

// Supplies a main with a QApplication, which widgets need. The generated moc file is included
// below because the Q_OBJECT class is declared in a .cpp file, not a header.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
