// The CardDAV service against a real server: the Radicale that the CTest fixture started.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account_fixture.h"
#include "base/file_clock.h"
#include "cli/cli_app.h"
#include "cli_invocation.h"
#include "dav_server_account.h"
#include "described_books.h"
#include "service/service_error.h"
#include "service/session_factory.h"

using namespace orvantis;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using Result = CliResult;

CliResult Cli(const std::vector<std::string>& args) { return InvokeCli(args); }

std::string Card(const std::string& uid, const std::string& name, const std::string& email) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nEMAIL:" + email +
           "\r\nEND:VCARD\r\n";
}

class CardDav : public AccountFolder {
  protected:
    // The time that names backups and side files.
    static constexpr const char* kStamp = "20261215-101500";

    void SetUp() override {
        AccountFolder::SetUp();
        ::setenv("ORVANTIS_HOME", Folder().c_str(), 1);
        auto account = DavServerAccount::ForTest();
        ASSERT_TRUE(account) << "no test server: run the tests with ctest";
        server_.emplace(std::move(*account));
    }
    void TearDown() override {
        ::unsetenv("ORVANTIS_HOME");
        AccountFolder::TearDown();
    }
    DavServerAccount& Server() { return *server_; }
    // The example account's books, uploaded.
    void UploadExamples() {
        for (const char* book : {"Friends", "Work"})
            Server().CreateBook(
                book, ReadFile(std::string(ORVANTIS_EXAMPLES "/account/") + book + ".vcf"));
    }

  private:
    std::optional<DavServerAccount> server_;
    FixedFileClock clock_{kStamp};
};

}  // namespace

// The bundled example run through the server writes the log of the same run on the local
// account, byte for byte, and the server's books then read as the local run's books do.
TEST_F(CardDav, the_example_run_is_the_local_run) {
    UploadExamples();
    const auto local = Folder() / "local";
    std::filesystem::copy(ORVANTIS_EXAMPLES "/account", local);
    const auto localRun =
        Cli({"run", "--account", local.string(), "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI",
             "--log", (Folder() / "local.log").string()});
    ASSERT_EQ(localRun.status, 0) << localRun.err;
    const auto serverRun =
        Cli({"run", "--service", Server().Address(), "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI",
             "--log", (Folder() / "server.log").string()});
    ASSERT_EQ(serverRun.status, 0) << serverRun.err;
    EXPECT_EQ(Read("server.log"), Read("local.log"));
    EXPECT_EQ(DescribedBooks(Server().Address()), DescribedBooks("local:" + local.string()));
    // The books as loaded were kept before the first change.
    std::vector<std::string> backups;
    for (const auto& file : std::filesystem::directory_iterator(Folder() / "backup"))
        backups.push_back(file.path().filename().string());
    EXPECT_THAT(backups, testing::UnorderedElementsAre(std::string("Friends-") + kStamp + ".vcf",
                                                       std::string("Work-") + kStamp + ".vcf"));
}

// Undo puts the server's cards back as they were before the run (changed cards get their old
// text, created ones go, a deleted group comes back), each guarded by the ETag the run left: a
// card another client changed since is left as it is and named.
TEST_F(CardDav, undo_puts_the_cards_back_and_leaves_a_card_changed_since) {
    UploadExamples();
    const auto before = DescribedBooks(Server().Address());
    const std::vector<std::string> run = {"run", "--service", Server().Address(), "--rules",
                                          ORVANTIS_EXAMPLES "/ORVANTIS.SRI"};
    ASSERT_EQ(Cli(run).status, 0);
    ASSERT_NE(DescribedBooks(Server().Address()), before);
    const auto undone = Cli({"undo"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(DescribedBooks(Server().Address()), before);

    ASSERT_EQ(Cli(run).status, 0);
    const std::string ann = Server().BookUrl("Friends") + "card-0001.vcf";
    const std::string theirs =
        Card("a1b2c3d4-0000-4000-8000-0000000000a1", "Ann Lee", "ann@theirs.example");
    Server().PutCard(ann, theirs);
    const auto partly = Cli({"undo"});
    EXPECT_EQ(partly.status, 1);
    EXPECT_THAT(partly.err, HasSubstr("left alone: Friends, the card at " + ann +
                                      ": changed by another client since that run, so it was "
                                      "left as it is"));
    const auto now = DescribedBooks(Server().Address());
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[1], before[1]);  // Work, whole again
    EXPECT_THAT(Server().Send("GET", ann).body, HasSubstr("EMAIL:ann@theirs.example"));
}

// An undo cut short is finished by the next one: a card it had put back already counts as put
// back, not as changed by another client.
TEST_F(CardDav, an_undo_cut_short_is_finished_by_the_next) {
    UploadExamples();
    const auto before = DescribedBooks(Server().Address());
    const std::string ann = Server().BookUrl("Friends") + "card-0001.vcf";
    const std::string annBefore = Server().Send("GET", ann).body;
    ASSERT_EQ(
        Cli({"run", "--service", Server().Address(), "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"})
            .status,
        0);
    Server().PutCard(ann, annBefore);  // as the undo cut short left it
    const auto undone = Cli({"undo"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(DescribedBooks(Server().Address()), before);
}

// A record whose card texts cannot be read never makes undo delete a card: the book is left
// as it is, and named.
TEST_F(CardDav, undo_without_the_texts_before_changes_no_card) {
    UploadExamples();
    ASSERT_EQ(
        Cli({"run", "--service", Server().Address(), "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"})
            .status,
        0);
    const auto afterRun = DescribedBooks(Server().Address());
    const auto etags = Server().Etags();
    for (const auto& item : std::filesystem::directory_iterator(Folder() / "runs")) {
        if (item.is_directory()) std::filesystem::remove_all(item.path());
    }
    const auto undone = Cli({"undo"});
    EXPECT_EQ(undone.status, 1);
    EXPECT_THAT(undone.err, HasSubstr("cannot be read, so no card of the book was changed"));
    EXPECT_EQ(Server().Etags(), etags);
    EXPECT_EQ(DescribedBooks(Server().Address()), afterRun);
}

// A dry run sends nothing that changes the server.
TEST_F(CardDav, a_dry_run_changes_nothing_on_the_server) {
    UploadExamples();
    const auto before = Server().Etags();
    const auto run = Cli({"run", "--dry-run", "--service", Server().Address(), "--rules",
                          ORVANTIS_EXAMPLES "/ORVANTIS.SRI"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("was ann.lee@sales.olddomain.example now"));
    EXPECT_EQ(Server().Etags(), before);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "backup"));
}

// A card that another client changed between load and write-back is kept as that client left
// it; this run's text for it goes to a side file, which the error names, and every other
// change is written.
TEST_F(CardDav, a_card_changed_by_another_client_is_kept) {
    Server().CreateBook("Book",
                        Card("a", "Ann", "ann@old.example") + Card("b", "Bo", "bo@old.example"));
    auto session = CreateSession(Server().Address());
    session->Login();
    const auto entries = session->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries();
    entries->Item(1)->SetEmailAddress("ann@new.example");
    entries->Item(2)->SetEmailAddress("bo@new.example");
    const std::string theirs = Card("a", "Ann", "ann@theirs.example");
    Server().PutCard(Server().BookUrl("Book") + "card-0001.vcf", theirs);
    try {
        (void)session->WriteBack();
        FAIL() << "the conflict was not reported";
    } catch (const ServiceError& error) {
        EXPECT_THAT(error.what(), HasSubstr("The card Ann at " + Server().BookUrl("Book") +
                                            "card-0001.vcf was changed by another client"));
        EXPECT_THAT(
            error.what(),
            HasSubstr(
                (Folder() / "unsaved" / (std::string("Book-a-") + kStamp + ".vcf")).string()));
    }
    const auto books = DescribedBooks(Server().Address());
    EXPECT_EQ(books.front(), (std::vector<std::string>{"Book", "1 Ann <ann@theirs.example>",
                                                       "1 Bo <bo@new.example>"}));
    EXPECT_THAT(ReadFile(Folder() / "unsaved" / (std::string("Book-a-") + kStamp + ".vcf")),
                HasSubstr("EMAIL:ann@new.example\r\n"));
}

// A card that does not parse is named by its URL; the rest of the book loads and is
// processed, and that card is never written.
TEST_F(CardDav, a_card_that_does_not_parse_is_left_alone) {
    Server().CreateBook("Book", Card("a", "Ann", "ann@sales.olddomain.example"));
    // The server takes a card inside a card (vCard 2.1's AGENT); the program reads none.
    const std::string nestedUrl = Server().BookUrl("Book") + "nested.vcf";
    Server().PutCard(nestedUrl,
                     "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:nest\r\nFN:Outer\r\n"
                     "EMAIL:outer@sales.olddomain.example\r\nAGENT:\r\nBEGIN:VCARD\r\n"
                     "VERSION:3.0\r\nFN:Inner\r\nEND:VCARD\r\nEND:VCARD\r\n");
    const auto before = Server().Etags();
    {
        auto session = CreateSession(Server().Address());
        session->Login();
        const auto book = session->RootAccount()->AddressBooks()->Item(2);
        const auto entries = book->AddressBookEntries();
        ASSERT_EQ(entries->Count(), 1);
        // The line is that of the card as the server serialises it.
        EXPECT_THAT(book->Problems(),
                    testing::ElementsAre(testing::MatchesRegex(
                        nestedUrl + ", line [0-9]+: BEGIN:VCARD inside a card; the card is left "
                                    "as it is")));
        entries->Item(1)->SetEmailAddress("ann@newdomain.example");
        EXPECT_EQ(session->WriteBack(), (std::vector<std::string>{"Book"}));
    }
    const auto listing = Cli({"books", "--service", Server().Address()});
    EXPECT_THAT(listing.out, HasSubstr("\tnot read: " + nestedUrl + ", line "));
    const auto after = Server().Etags();
    EXPECT_EQ(after.at(nestedUrl), before.at(nestedUrl));
    EXPECT_NE(after.at(Server().BookUrl("Book") + "card-0001.vcf"),
              before.at(Server().BookUrl("Book") + "card-0001.vcf"));
}

// Members that live in another collection of the account are found there.
TEST_F(CardDav, group_members_in_another_collection_are_found) {
    Server().CreateBook("People", Card("p1", "Ann", "ann@x.example"));
    Server().CreateBook("Teams",
                        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g1\r\nKIND:group\r\nFN:Team\r\n"
                        "MEMBER:urn:uuid:p1\r\nEND:VCARD\r\n");
    const auto books = DescribedBooks(Server().Address());
    ASSERT_EQ(books.size(), 2u);
    EXPECT_EQ(books[1],
              (std::vector<std::string>{"Teams", "4 Team <>", "  member Ann <ann@x.example>"}));
}

// Wrong passwords, a stopped server and addresses that cannot be used fail to log in with
// an error that names the address and never the password.
TEST_F(CardDav, login_failures_are_clear) {
    Server().CreateBook("Book", Card("a", "Ann", "ann@x.example"));
    const struct {
        const char* what;
        std::string address;
        const char* password;
        std::string error;
    } cases[] = {
        {"wrong password", Server().Address(), "wrong",
         "Cannot list the address books at " + Server().HomeUrl() +
             ": HTTP 401, the server did not accept the user name and password"},
        {"no server", "carddav:http://127.0.0.1:1/nobody/", "secret",
         "Cannot reach http://127.0.0.1:1/nobody/: Couldn't connect to server"},
        {"plain http elsewhere", "carddav:http://example.invalid/", "secret",
         "The password is not sent over plain http to http://example.invalid/: use https"},
        {"password in the address", "carddav:http://u:p@127.0.0.1:1/", "secret",
         "A password does not belong in the address: put it in ORVANTIS_CARDDAV_PASSWORD or "
         "~/.netrc"},
        {"not http", "carddav:ftp://127.0.0.1/", "secret",
         "A CardDAV address starts with https:// or http://, not ftp://127.0.0.1/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::setenv("ORVANTIS_CARDDAV_PASSWORD", c.password, 1);
        auto session = CreateSession(c.address);
        try {
            session->Login();
            ADD_FAILURE() << "logged in";
        } catch (const ServiceError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
            EXPECT_THAT(error.what(), testing::Not(HasSubstr(c.password)));
        }
    }
}

// The small server of tests/carddav/fault-server.py, started by each test in the mode it
// names, on 127.0.0.1 and a free port: the RFCs' behaviour, or a fault of real servers.
class FaultServer : public AccountFolder {
  protected:
    void SetUp() override {
        AccountFolder::SetUp();
        ::setenv("ORVANTIS_HOME", Folder().c_str(), 1);
        std::filesystem::create_directories(Folder() / "cards");
    }
    void TearDown() override {
        Stop();
        ::unsetenv("ORVANTIS_HOME");
        ::unsetenv("ORVANTIS_CARDDAV_PASSWORD");
        ::unsetenv("ORVANTIS_CARDDAV_MAX_ANSWER_MIB");
        AccountFolder::TearDown();
    }
    // Starts the server in mode; address_ is then its book's service address. otherPort is
    // where redirect-away leads; by default nothing listens there.
    void Start(const std::string& mode, const std::string& otherPort = "1") {
        Spawn(Folder(), mode, otherPort, pid_, port_);
        address_ = "carddav:http://127.0.0.1:" + port_ + "/book/";
    }
    // Starts a server of folder/cards in mode, noting its requests in folder/requests.
    static void Spawn(const std::filesystem::path& folder, const std::string& mode,
                      const std::string& otherPort, pid_t& pid, std::string& port) {
        const std::string script = ORVANTIS_SOURCE "/tests/carddav/fault-server.py";
        const std::string cards = (folder / "cards").string();
        const auto portFile = folder / "port";
        const std::string portPath = portFile.string();
        std::filesystem::remove(portFile);
        char* argv[] = {const_cast<char*>(script.c_str()),    const_cast<char*>(cards.c_str()),
                        const_cast<char*>(portPath.c_str()),  const_cast<char*>(mode.c_str()),
                        const_cast<char*>(otherPort.c_str()), nullptr};
        ASSERT_EQ(::posix_spawn(&pid, script.c_str(), nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 100 && !std::filesystem::exists(portFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(std::filesystem::exists(portFile)) << "the server did not start";
        std::ifstream in(portFile);
        std::getline(in, port);
    }
    static void Stop(pid_t& pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
    void Stop() { Stop(pid_); }
    // The requests the server took, "METHOD PATH AUTH" a line.
    std::vector<std::string> Requests() const { return LinesOf(Folder() / "requests"); }
    Result RunExample() const {
        return Cli({"run", "--service", address_, "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI",
                    "--log", (Folder() / "run.log").string()});
    }
    void WriteExampleWorkCards();
    std::string address_;
    std::string port_;

  private:
    pid_t pid_ = 0;
};

// A server without REPORT gets the cards of a book by PROPFIND and a GET for each; writing
// back is the same PUT with If-Match.
TEST_F(FaultServer, without_report_cards_are_read_one_by_one_and_written_back) {
    Start("no-report");
    Write("cards/a.vcf", Card("a", "Ann", "ann@sales.olddomain.example"));
    Write("cards/b.vcf", Card("b", "Bo", "bo@else.example"));
    const auto run = RunExample();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read("run.log"),
              "Ann was ann@sales.olddomain.example now ann@newdomain.example\r\n"
              "Bo is bo@else.example (unchanged).\r\n");
    EXPECT_EQ(Read("cards/a.vcf"), Card("a", "Ann", "ann@newdomain.example"));
    EXPECT_EQ(Read("cards/b.vcf"), Card("b", "Bo", "bo@else.example"));
}

// A server that stops between reading and writing back fails the write back, naming it; the
// changes stay in the session, to be sent by a later write back.
TEST_F(FaultServer, a_server_stopped_before_write_back_fails_it) {
    Start("no-report");
    Write("cards/a.vcf", Card("a", "Ann", "ann@old.example"));
    auto session = CreateSession(address_);
    session->Login();
    const std::string port = Read("port");
    session->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries()->Item(1)->SetEmailAddress(
        "ann@new.example");
    Stop();
    try {
        (void)session->WriteBack();
        FAIL() << "the write back did not fail";
    } catch (const ServiceError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot reach http://127.0.0.1:" + port +
                                                 "/book/a.vcf: Couldn't connect to server");
    }
    EXPECT_EQ(Read("cards/a.vcf"), Card("a", "Ann", "ann@old.example"));
    EXPECT_THROW((void)session->WriteBack(), ServiceError);  // still to be sent
}

// Write-backs that a server answers in ways that once made the run report a change it had not
// made, or lose one: each leaves the card on the server as it was, or holds the change.
TEST_F(FaultServer, write_back_outcomes) {
    const std::string before = Card("a", "Ann", "ann@sales.olddomain.example");
    const struct {
        const char* mode;
        std::string card;           // on the server after the run
        const char* failure;        // in the run's error; "" when the run succeeds
        const char* noRequestLike;  // a request that must not have been sent
    } cases[] = {
        // CR written as &#13; comes back as one CR, not two.
        {"cr-entity", Card("a", "Ann", "ann@newdomain.example"), "", ""},
        // A PUT is never redirected: its body would be lost on the way, and the 207 a server
        // gives to an empty PUT taken as written.
        {"redirect-put", before,
         "Cannot write the card Ann at http://127.0.0.1:PORT/book/a.vcf: "
         "HTTP 301",
         "PUT /moved/"},
        // A weak ETag cannot guard a change (RFC 9110 compares If-Match strongly).
        {"weak-etag", before,
         "The card Ann at http://127.0.0.1:PORT/book/a.vcf has no strong ETag "
         "on the server, so it was not written",
         "PUT /book/a.vcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Stop();
        std::filesystem::remove(Folder() / "requests");
        Write("cards/a.vcf", before);
        Start(c.mode);
        const auto run = RunExample();
        std::string failure = c.failure;
        if (const auto at = failure.find("PORT"); at != std::string::npos)
            failure.replace(at, 4, port_);
        if (failure.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_THAT(run.err, HasSubstr(failure));
        }
        EXPECT_EQ(Read("cards/a.vcf"), c.card);
        if (*c.noRequestLike != '\0') {
            for (const auto& request : Requests())
                EXPECT_FALSE(request.starts_with(c.noRequestLike)) << request;
        }
    }
}

// Answers about the address book itself: a collection that is not there (a 404 inside the
// 207), a redirect to another server, which is not followed (credentials, from the environment
// or ~/.netrc, would go with it), and an answer that never ends, which is cut at the limit.
TEST_F(FaultServer, answers_about_the_book_that_fail_clearly) {
    ::setenv("ORVANTIS_CARDDAV_MAX_ANSWER_MIB", "1", 1);
    const struct {
        const char* mode;
        const char* error;
    } cases[] = {
        {"gone",
         "There is no address book at http://127.0.0.1:PORT/book/: the server answered "
         "HTTP 404 for it"},
        {"redirect-away",
         "http://127.0.0.1:PORT/book/ is redirected to "
         "http://127.0.0.1:1/book/, another server: give that address instead"},
        {"endless",
         "The server's answer for http://127.0.0.1:PORT/book/ is larger than 1 MiB "
         "(ORVANTIS_CARDDAV_MAX_ANSWER_MIB sets the limit)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Stop();
        Start(c.mode);
        std::string error = c.error;
        error.replace(error.find("PORT"), 4, port_);
        const auto books = Cli({"books", "--service", address_});
        EXPECT_EQ(books.status, 1);
        EXPECT_THAT(books.err, HasSubstr(error));
    }
}

// A password goes over plain http only to a loopback address, decided by the address and not
// by how the name starts; it never shows in an error, whatever is wrong with the address.
TEST_F(FaultServer, passwords_go_only_where_they_may) {
    Start("plain");
    Write("cards/a.vcf", Card("a", "Ann", "ann@else.example"));
    ::setenv("ORVANTIS_CARDDAV_PASSWORD", "hunter2", 1);
    const auto local =
        Cli({"books", "--service", "carddav:http://bob@localhost:" + port_ + "/book/"});
    EXPECT_EQ(local.status, 0) << local.err;
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().front(), "PROPFIND /book/ auth");
    const auto named =
        Cli({"books", "--service", "carddav:http://bob@127.attacker.example:" + port_ + "/book/"});
    EXPECT_EQ(named.status, 1);
    EXPECT_THAT(named.err, HasSubstr("The password is not sent over plain http to "
                                     "http://127.attacker.example:" +
                                     port_ + "/book/: use https"));
    ::unsetenv("ORVANTIS_CARDDAV_PASSWORD");
    for (const char* address : {"carddav:ftp://bob:hunter2@host/book/",
                                "carddav:http://bob:hunter2@[not-an-address/book/"}) {
        const auto refused = Cli({"books", "--service", address});
        EXPECT_EQ(refused.status, 1) << address;
        EXPECT_THAT(refused.err, Not(HasSubstr("hunter2"))) << refused.err;
    }
}

// A server that refuses Basic and offers Digest alone gets Digest: the run's requests go
// through (libcurl answers each request's challenge, so each is sent twice), a wrong password
// still fails, and ~/.netrc gives the password for the user however the user is given.
TEST_F(FaultServer, a_server_that_asks_for_digest_gets_it) {
    Start("digest");
    Write("cards/a.vcf", Card("a", "Ann", "ann@sales.olddomain.example"));
    ::setenv("ORVANTIS_CARDDAV_USER", "bob", 1);
    ::setenv("ORVANTIS_CARDDAV_PASSWORD", "hunter2", 1);
    const auto run = RunExample();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(ReadFile(Folder() / "cards/a.vcf"), HasSubstr("EMAIL:ann@newdomain.example"));
    ::setenv("ORVANTIS_CARDDAV_PASSWORD", "wrong", 1);
    const auto refused = Cli({"books", "--service", address_});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("HTTP 401"));
    // Without a password, ~/.netrc's is taken for the user, whether the user is given in the
    // address, in the environment or not at all.
    ::unsetenv("ORVANTIS_CARDDAV_PASSWORD");
    Write(".netrc", "machine 127.0.0.1 login bob password hunter2\n");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    ::setenv("HOME", Folder().c_str(), 1);
    const std::string withUser = "carddav:http://bob@127.0.0.1:" + port_ + "/book/";
    for (const std::string& address : {address_, withUser}) {
        const auto books = Cli({"books", "--service", address});
        EXPECT_EQ(books.status, 0) << address << ": " << books.err;
    }
    ::unsetenv("ORVANTIS_CARDDAV_USER");
    const auto netrcAlone = Cli({"books", "--service", address_});
    EXPECT_EQ(netrcAlone.status, 0) << netrcAlone.err;
    // Neither given nor in ~/.netrc: the message says so, rather than that they were refused.
    std::filesystem::remove(Folder() / ".netrc");
    const auto none = Cli({"books", "--service", address_});
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.err, HasSubstr("the server asks for a user name and password: none was "
                                    "given"));
    ::setenv("HOME", savedHome.c_str(), 1);
}

// A server that checks the cards it is sent (as Cyrus does) gets 3.0 cards with the N that 3.0
// requires, an empty one where the card had none; a card it refuses all the same is named with
// the condition the server gave.
TEST_F(FaultServer, a_server_that_checks_cards_gets_what_it_requires) {
    Start("valid-data");
    Write("cards/a.vcf",
          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:Ann\r\n"
          "EMAIL:ann@sales.olddomain.example\r\nEND:VCARD\r\n");
    Write("cards/b.vcf",
          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b\r\nFN:Bo\r\nN:;Bo;;;\r\n"
          "X-INVALID:yes\r\nEMAIL:bo@sales.olddomain.example\r\nEND:VCARD\r\n");
    Write("cards/c.vcf",
          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c\r\nFN:Cy\r\n"
          "EMAIL:cy@else.example\r\nEND:VCARD\r\n");
    const auto run = RunExample();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadFile(Folder() / "cards/a.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:Ann\r\n"
              "EMAIL:ann@newdomain.example\r\nN:;;;;\r\nEND:VCARD\r\n");
    EXPECT_THAT(ReadFile(Folder() / "cards/b.vcf"), HasSubstr("bo@sales.olddomain.example"));
    EXPECT_THAT(ReadFile(Folder() / "cards/c.vcf"), Not(HasSubstr("\r\nN:")));  // not written
    EXPECT_THAT(run.err, HasSubstr("Cannot write the card Bo at "));
    EXPECT_THAT(run.err, HasSubstr(": HTTP 403, the server refused it: its condition "
                                   "valid-address-data was not met"));
}

// A redirect to another origin is not followed, so the password ~/.netrc holds for the host
// never reaches a server on another port of it.
TEST_F(FaultServer, a_netrc_password_does_not_follow_a_redirect) {
    const auto other = Folder() / "other";
    std::filesystem::create_directories(other / "cards");
    pid_t otherPid = 0;
    std::string otherPort;
    Spawn(other, "plain", "1", otherPid, otherPort);
    Start("redirect-away", otherPort);
    Write(".netrc", "machine 127.0.0.1 login bob password hunter2\n");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    ::setenv("HOME", Folder().c_str(), 1);
    const auto books = Cli({"books", "--service", address_});
    ::setenv("HOME", savedHome.c_str(), 1);
    Stop(otherPid);
    EXPECT_EQ(books.status, 1);
    EXPECT_EQ(Requests(), std::vector<std::string>{"PROPFIND /book/ auth"});
    EXPECT_TRUE(LinesOf(other / "requests").empty());
}

// A card that another client changed is kept in a side file named for the card, however long
// its UID, and the error names the card and the file.
TEST_F(FaultServer, a_card_with_a_long_uid_changed_elsewhere_is_kept_beside) {
    Start("plain");
    const std::string uid(300, 'u');
    Write("cards/a.vcf", Card(uid, "Ann", "ann@sales.olddomain.example"));
    auto session = CreateSession(address_);
    session->Login();
    session->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries()->Item(1)->SetEmailAddress(
        "ann@new.example");
    const std::string theirs = Card(uid, "Ann", "ann@theirs.example");
    Write("cards/a.vcf", theirs);
    try {
        (void)session->WriteBack();
        FAIL() << "the conflict was not reported";
    } catch (const ServiceError& error) {
        EXPECT_THAT(error.what(), HasSubstr("The card Ann at http://127.0.0.1:" + port_ +
                                            "/book/a.vcf was changed by another client"));
        EXPECT_THAT(error.what(), HasSubstr((Folder() / "unsaved").string()));
    }
    EXPECT_EQ(Read("cards/a.vcf"), theirs);
    std::vector<std::filesystem::path> kept;
    for (const auto& file : std::filesystem::directory_iterator(Folder() / "unsaved"))
        kept.push_back(file.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_THAT(ReadFile(kept[0]), HasSubstr("EMAIL:ann@new.example"));
}

namespace {

// The UIDs of the cards in folder and those their MEMBER lines refer to, without "urn:uuid:",
// and the cards' names.
struct CardReferences {
    std::set<std::string> uids;
    std::vector<std::string> members;
    std::vector<std::string> names;
    int groups = 0;
};

CardReferences ReferencesIn(const std::filesystem::path& folder) {
    CardReferences found;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto key = [](std::string uid) {
                return uid.starts_with("urn:uuid:") ? uid.substr(9) : uid;
            };
            if (line.starts_with("UID:")) found.uids.insert(key(line.substr(4)));
            if (line.starts_with("MEMBER:urn:uuid:")) found.members.push_back(key(line.substr(7)));
            if (line == "KIND:group") ++found.groups;
            if (line.starts_with("FN:")) found.names.push_back(line.substr(3));
        }
    }
    return found;
}

}  // namespace

// The example's Work book on the server, a card a file.
void FaultServer::WriteExampleWorkCards() {
    std::ifstream work(ORVANTIS_EXAMPLES "/account/Work.vcf", std::ios::binary);
    const std::string book{std::istreambuf_iterator<char>(work), {}};
    int cards = 0;
    for (std::size_t at = book.find("BEGIN:VCARD"); at != std::string::npos;) {
        const std::size_t next = book.find("BEGIN:VCARD", at + 1);
        Write("cards/c" + std::to_string(++cards) + ".vcf", book.substr(at, next - at));
        at = next;
    }
}

// A new card the server refuses holds back what depends on it: no group is pointed at a card
// that is not there, and no group it replaces is deleted; the rest is written.
TEST_F(FaultServer, a_refused_new_card_holds_back_what_depends_on_it) {
    WriteExampleWorkCards();
    const CardReferences before = ReferencesIn(Folder() / "cards");
    ASSERT_GT(before.groups, 1);
    Start("refuse-create");
    const auto run = RunExample();
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("held back until every new card of Book is created"));
    const CardReferences after = ReferencesIn(Folder() / "cards");
    EXPECT_EQ(after.groups, before.groups);
    for (const auto& member : after.members)
        EXPECT_TRUE(after.uids.contains(member)) << member << " points nowhere";
    EXPECT_THAT(Read("cards/c1.vcf") + Read("cards/c2.vcf") + Read("cards/c3.vcf"),
                HasSubstr("@newdomain.example"));  // the changes that depend on nothing
}

// An answer lost with its connection is no conflict: the next write back finds the card as it
// was sent, and sends again only what got no answer.
TEST_F(FaultServer, a_write_whose_answer_was_lost_is_not_a_conflict) {
    Write("cards/a.vcf", Card("a", "Ann", "ann@old.example"));
    Write("cards/b.vcf", Card("b", "Bo", "bo@old.example"));
    Start("drop-put");
    auto session = CreateSession(address_);
    session->Login();
    const auto entries = session->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries();
    entries->Item(1)->SetEmailAddress("ann@new.example");
    entries->Item(2)->SetEmailAddress("bo@new.example");
    EXPECT_THROW((void)session->WriteBack(), ServiceError);
    EXPECT_EQ(session->WriteBack(), (std::vector<std::string>{"Book"}));
    EXPECT_EQ(Read("cards/a.vcf"), Card("a", "Ann", "ann@new.example"));
    EXPECT_EQ(Read("cards/b.vcf"), Card("b", "Bo", "bo@new.example"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "unsaved"));
    int puts = 0;
    for (const auto& request : Requests()) puts += request.starts_with("PUT ") ? 1 : 0;
    EXPECT_EQ(puts, 3);  // two, and the one whose answer was lost once more
}

// A run killed while its cards are on their way leaves a record of every card it may have
// stored, and undo puts back those the server holds as the run sent them; as does a run whose
// answer to a card was lost.
TEST_F(FaultServer, a_write_back_cut_off_can_be_undone) {
    const std::string ann = Card("a", "Ann", "ann@sales.olddomain.example");
    const std::string bo = Card("b", "Bo", "bo@sales.olddomain.example");
    for (const char* mode : {"hang-put", "drop-put"}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove_all(Folder() / "runs");
        Write("cards/a.vcf", ann);
        Write("cards/b.vcf", bo);
        Start(mode);
        if (std::string(mode) == "hang-put") {
            const pid_t run = ::fork();
            ASSERT_GE(run, 0);
            if (run == 0) {
                (void)RunExample();
                ::_exit(0);
            }
            // Both cards are written once the server took the second PUT, whose answer hangs.
            for (int i = 0; i < 200 && std::ranges::count_if(
                                           Requests(),
                                           [](const auto& r) { return r.starts_with("PUT "); }) < 2;
                 ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::kill(run, SIGKILL);
            ::waitpid(run, nullptr, 0);
        } else {
            EXPECT_EQ(RunExample().status, 1);
        }
        ASSERT_THAT(Read("cards/a.vcf"), HasSubstr("ann@newdomain.example"));
        ASSERT_THAT(Read("cards/b.vcf"), HasSubstr("bo@newdomain.example"));
        const auto undone = Cli({"undo"});
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(Read("cards/a.vcf"), ann);
        EXPECT_EQ(Read("cards/b.vcf"), bo);
        Stop();
    }
}

// A server that keeps a new card under a name of its own: undo deletes it where it is, whether
// the server said where (Location) or it is found by its UID; the book then holds the cards it
// held before, byte for byte (a deleted group put back is kept under the server's name too).
TEST_F(FaultServer, undo_deletes_a_created_card_where_the_server_keeps_it) {
    for (const char* mode : {"own-names", "own-names-located"}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove_all(Folder() / "runs");
        std::filesystem::remove_all(Folder() / "cards");
        std::filesystem::create_directories(Folder() / "cards");
        WriteExampleWorkCards();
        const auto texts = [&] {
            std::multiset<std::string> cards;
            for (const auto& file : std::filesystem::directory_iterator(Folder() / "cards"))
                cards.insert(ReadFile(file.path()));
            return cards;
        };
        const auto before = texts();
        Start(mode);
        const auto run = RunExample();
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_GT(
            std::ranges::count_if(std::filesystem::directory_iterator(Folder() / "cards"),
                                  [](const auto& file) {
                                      return file.path().filename().string().starts_with("kept-");
                                  }),
            0);
        const auto undone = Cli({"undo"});
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(texts(), before);
        Stop();
    }
}

// A run whose write back made the replacement of a group but could not delete the group is
// finished by the next run: it deletes the group and makes no second entry of its name.
TEST_F(FaultServer, a_half_finished_group_replacement_is_finished_without_a_duplicate) {
    WriteExampleWorkCards();
    Start("refuse-delete");
    const auto first = RunExample();
    EXPECT_EQ(first.status, 1);
    Stop();
    Start("plain");
    const auto second = RunExample();
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_THAT(Read("run.log"),
                HasSubstr("GROUP--> Night Shift\r\n"
                          "   deleting group Night Shift from address book\r\n"
                          "   replacement user entry Night Shift is night@newdomain.example "
                          "already there\r\n"));
    const CardReferences after = ReferencesIn(Folder() / "cards");
    EXPECT_EQ(std::ranges::count(after.names, "Night Shift"), 1);
    EXPECT_EQ(std::ranges::count(after.names, "Dan Ortiz"), 1);
    for (const auto& member : after.members)
        EXPECT_TRUE(after.uids.contains(member)) << member << " points nowhere";
}

// From the server's address alone, the session finds the user's home (current-user-principal,
// addressbook-home-set), lists its books and tells where they are; from the server's
// well-known address as well.
TEST_F(CardDav, the_home_is_found_from_the_servers_address) {
    Server().CreateBook("Book", Card("a", "Ann", "ann@x.example"));
    const std::string home = Server().HomeUrl();
    const std::string origin = home.substr(0, home.find('/', std::string("http://").size()));
    for (const std::string& start : {origin + "/", origin + "/.well-known/carddav"}) {
        SCOPED_TRACE(start);
        auto session = CreateSession("carddav:" + start);
        session->Login();
        EXPECT_EQ(session->Location(), home);
        const auto books = session->RootAccount()->AddressBooks();
        ASSERT_EQ(books->Count(), 2);
        EXPECT_EQ(books->Item(2)->Name(), "Book");
        EXPECT_EQ(books->Item(2)->AddressBookEntries()->Item(1)->EmailAddress(), "ann@x.example");
    }
}
