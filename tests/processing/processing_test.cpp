#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "account_fixture.h"
#include "processing/address_book_processor.h"
#include "processing/run_log_file.h"
#include "processing/run_setup.h"
#include "rewrite/instruction_file.h"
#include "scripted_host.h"
#include "service/memory/memory_copy.h"
#include "service/name_filter.h"
#include "service/service_error.h"
#include "service/session_factory.h"
#include "service/vcard_book/card_text.h"
#include "service_decorators.h"

using namespace orvantis;
using ::testing::ElementsAre;
using Log = std::vector<std::string>;

namespace {

constexpr const char* kSalesRules =
    "[Sales]\nENDS=@sales.olddomain.example\nUSER=START TO `@`\nDEPT=Dept. `@` TO `.` office\n"
    "REST=`olddomain` TO END\nEMAILADDR=%USER%newdomain%REST%\nDISPLAYNAME=%DEPT%\n";

std::string User(const std::string& uid, const std::string& name, const std::string& email) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nEMAIL:" + email +
           "\r\nEND:VCARD\r\n";
}

std::string Group(const std::string& name, const std::vector<std::string>& members) {
    std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:" + name + "\r\n";
    for (const auto& member : members) card += "MEMBER" + member + "\r\n";
    return card + "END:VCARD\r\n";
}

class Processing : public AccountFolder {
  protected:
    void SetUp() override {
        AccountFolder::SetUp();
        LoadRules(ProfileFile::Parse(kSalesRules), rules_);
    }

    void Login(const DecoratedBookList::Decorate& decorate = [](DecoratedEntries&) {}) {
        session_ = CreateSession("local:" + Folder().string());
        session_->Login();
        books_ =
            std::make_shared<DecoratedBookList>(session_->RootAccount()->AddressBooks(), decorate);
        host_.rows.assign(static_cast<std::size_t>(books_->Count() - 1), true);
    }

    AddressBookProcessor Processor() {
        return AddressBookProcessor(control_, host_, rewriter_, session_.get(), books_,
                                    {LogPath()});
    }
    RunOutcome Run() { return Processor().ProcessAddressBooks(); }

    std::filesystem::path LogPath() const { return Folder() / "ORVANTIS.LOG"; }

    // "name <address>" of every entry of the book at position, as stored on disk; a group as
    // "group NAME:" and its members' names, with memberAddresses as "name <address>" (which
    // tells a member that refers to a group, with no address, from a person of that name).
    std::vector<std::string> Stored(int position = 2, bool memberAddresses = false) {
        session_.reset();  // the run's session ends, so that another may open the account
        auto session = CreateSession("local:" + Folder().string());
        session->Login();
        auto entries = session->RootAccount()->AddressBooks()->Item(position)->AddressBookEntries();
        std::vector<std::string> stored;
        for (int p = 1; p <= entries->Count(); ++p) {
            auto entry = entries->Item(p);
            std::string text = entry->DisplayName() + " <" + entry->EmailAddress() + ">";
            if (entry->Kind() == EntryKind::Group) {
                text = "group " + entry->DisplayName() + ":";
                auto members = entry->Members();
                for (int j = 1; j <= members->Count(); ++j) {
                    auto member = members->Item(j);
                    text += " " + member->DisplayName();
                    if (memberAddresses) text += " <" + member->EmailAddress() + ">";
                }
            }
            stored.push_back(text);
        }
        return stored;
    }

    RuleList rules_;
    AddressRewriter rewriter_{rules_};
    RunControl control_;
    ScriptedHost host_;
    std::shared_ptr<Session> session_;
    std::shared_ptr<Collection<AddressBook>> books_;
};

}  // namespace

TEST_F(Processing, example_account_run_logs_and_stores_every_change) {
    CopyExamples();
    Login();
    ASSERT_EQ(Run(), RunOutcome::Completed);
    // The golden log: each line ended by CR LF, as the file is written.
    const std::string golden = ReadFile(ORVANTIS_TEST_DATA "/example-run.log");
    std::string shown;
    for (const auto& line : host_.log) shown += line + "\r\n";
    EXPECT_EQ(shown, golden);
    EXPECT_EQ(ReadFile(LogPath()), golden);
    EXPECT_FALSE(control_.Active());
    EXPECT_THAT(
        Stored(3),
        ElementsAre("Ann Lee <ann.lee@newdomain.example>",
                    "Bo Chen <bo.chen@support.olddomain.example>",
                    "Carla D\xC3\xAD"
                    "az <carla.diaz@sales.olddomain.example.org>",
                    "Dan Ortiz <dan.ortiz@newdomain.example>",
                    "Desk Sales <desk@newdomain.example>", "Night Shift <night@newdomain.example>",
                    "group Sales Team: Desk Sales Ann Lee Dan Ortiz eve@partner.example"));
}

// With no book selected there is no run: the last run's log, its only record, stays.
TEST_F(Processing, no_selected_row_runs_nothing_and_keeps_the_last_log) {
    CopyExamples();
    Write("ORVANTIS.LOG", "earlier\r\n");
    Login();
    host_.rows.assign(host_.rows.size(), false);
    ASSERT_EQ(Run(), RunOutcome::NothingSelected);
    EXPECT_TRUE(host_.log.empty());
    EXPECT_EQ(host_.events, 0);
    EXPECT_EQ(ReadFile(LogPath()), "earlier\r\n");
    EXPECT_FALSE(std::filesystem::exists(Folder() / ".backup"));
}

TEST_F(Processing, selection_counts_for_rows_still_ahead) {
    Write("A.vcf", User("a", "In A", "a@x"));
    Write("B.vcf", User("b", "In B", "b@x"));
    Write("C.vcf", User("c", "In C", "c@x"));
    Write("D.vcf", "");
    Login();
    host_.rows = {true, false, true, false};
    host_.onEvents = [&](int event) {
        // once the books are read (events 1 and 2) row 0 is under way already
        if (event == 3) host_.rows = {false, true, false, false};
    };
    Run();
    EXPECT_EQ(host_.log, (Log{"In A is a@x (unchanged).", "In B is b@x (unchanged)."}));
}

TEST_F(Processing, stop_requests) {
    struct Case {
        const char* name;
        std::vector<int> clicks;  // the events at which Exit is clicked
        std::deque<bool> stopAnswers;
        RunOutcome outcome;
        std::size_t questions;
        const char* stoppedLog;  // the log file of a stopped run
    };
    // Book A: users u1, u2 and the group G; book B: user u3. Events: the books read (1-2),
    // A pass 1 (3-5), A pass 2 (6-8, 9 for G's member), B pass 1 (10), B pass 2 (11).
    const Case cases[] = {
        {"OK during pass 1 ends the program",
         {3},
         {true},
         RunOutcome::Stopped,
         1,
         "One is 1@x (unchanged).\r\nSTOPPED--> by the user after One in A; the rest of the run "
         "was not done\r\n"},
        {"OK while the books are read: nothing is changed",
         {1},
         {true},
         RunOutcome::Stopped,
         1,
         "STOPPED--> by the user while the address books were read; no address book was "
         "changed\r\n"},
        {"OK during a group: asked after its last member",
         {9},
         {true},
         RunOutcome::Stopped,
         1,
         "One is 1@x (unchanged).\r\nTwo is 2@x (unchanged).\r\nGROUP--> Zed Group\r\n"
         "STOPPED--> by the user after the group Zed Group in A; the rest of the run was not "
         "done\r\n"},
        {"Cancel goes on", {3}, {false}, RunOutcome::Completed, 1, nullptr},
        {"Cancel, then Exit again: asked again",
         {3, 4},
         {false, false},
         RunOutcome::Completed,
         2,
         nullptr},
        {"several clicks before the question: one question",
         {6, 7, 8, 9},
         {false},
         RunOutcome::Completed,
         1,
         nullptr},
        {"after the last group: never asked", {11}, {}, RunOutcome::Completed, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        Write("A.vcf", User("u1", "One", "1@x") + User("u2", "Two", "2@x") +
                           Group("Zed Group", {":mailto:m@x"}));
        Write("B.vcf", User("u3", "Three", "3@x"));
        Write("ORVANTIS.LOG", "earlier\r\n");
        host_ = ScriptedHost{};
        Login();
        host_.stopAnswers = c.stopAnswers;
        host_.onEvents = [&](int event) {
            const bool clicked =
                std::find(c.clicks.begin(), c.clicks.end(), event) != c.clicks.end();
            if (clicked && control_.Active()) control_.RequestStop();
        };
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(host_.stopQuestions.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(host_.stopQuestions[0], "Exit this application before completion?");
        }
        EXPECT_EQ(host_.ended, c.outcome == RunOutcome::Stopped);
        // A stopped run saves what it did, ending with where it stopped; the others run whole.
        if (c.stoppedLog != nullptr) {
            EXPECT_EQ(ReadFile(LogPath()), c.stoppedLog);
        } else {
            EXPECT_EQ(host_.log.size(), 4u);
            EXPECT_NE(ReadFile(LogPath()), "earlier\r\n");
        }
    }
}

TEST_F(Processing, user_entries_are_confirmed_and_logged) {
    Write("A.vcf", User("u1", "Ann", "ann@sales.olddomain.example") +
                       User("u2", "Bo", "bo@sales.olddomain.example") +
                       User("u3", "", "x@sales.olddomain.example"));
    RuleList caseOnly;
    LoadRules(ProfileFile::Parse("[Case]\nSTARTS=case\nU=START TO `@`\nEMAILADDR=CASE@X\n"),
              caseOnly);
    Login();
    host_.prompt = true;
    // The card with an empty FN is shown by its address, and so sorted last.
    host_.answers = {ChangeAnswer::No, ChangeAnswer::Yes, ChangeAnswer::Yes};
    Run();
    EXPECT_EQ(host_.questions.back(),
              "Change x@sales.olddomain.example from x@sales.olddomain.example to "
              "x@newdomain.example?");
    EXPECT_EQ(
        host_.log,
        (Log{"Ann is ann@sales.olddomain.example (unchanged).",
             "Bo was bo@sales.olddomain.example now bo@newdomain.example",
             "x@sales.olddomain.example was x@sales.olddomain.example now x@newdomain.example"}));
    EXPECT_THAT(Stored(),
                ElementsAre("Ann <ann@sales.olddomain.example>", "Bo <bo@newdomain.example>",
                            "x@newdomain.example <x@newdomain.example>"));

    Write("A.vcf", User("u1", "Case", "case@x"));
    AddressRewriter caseRewriter(caseOnly);
    Login();
    host_ = ScriptedHost{};
    host_.rows = {true};
    AddressBookProcessor processor(control_, host_, caseRewriter, session_.get(), books_,
                                   {LogPath()});
    processor.ProcessAddressBooks();
    EXPECT_EQ(host_.log,
              (Log{"Case was case@x now CASE@X"}));  // a change of letter case is a change
}

// Yes to all and No to all answer the rest of the run's questions; Stop declines the change
// and stops the run at its next stopping point, without the stop question.
TEST_F(Processing, an_answer_for_all_is_asked_once) {
    struct Case {
        const char* name;
        std::deque<ChangeAnswer> answers;
        RunOutcome outcome;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {"yes to all",
         {ChangeAnswer::No, ChangeAnswer::YesToAll},
         RunOutcome::Completed,
         {"Ann <ann@sales.olddomain.example>", "Bo <bo@newdomain.example>",
          "Cy <cy@newdomain.example>"}},
        {"no to all",
         {ChangeAnswer::Yes, ChangeAnswer::NoToAll},
         RunOutcome::Completed,
         {"Ann <ann@newdomain.example>", "Bo <bo@sales.olddomain.example>",
          "Cy <cy@sales.olddomain.example>"}},
        {"stop",
         {ChangeAnswer::Yes, ChangeAnswer::Stop},
         RunOutcome::Stopped,
         {"Ann <ann@newdomain.example>", "Bo <bo@sales.olddomain.example>",
          "Cy <cy@sales.olddomain.example>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("A.vcf", User("u1", "Ann", "ann@sales.olddomain.example") +
                           User("u2", "Bo", "bo@sales.olddomain.example") +
                           User("u3", "Cy", "cy@sales.olddomain.example"));
        host_ = ScriptedHost{};
        Login();
        host_.prompt = true;
        host_.answers = c.answers;
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(host_.questions.size(), 2u);
        EXPECT_TRUE(host_.stopQuestions.empty());
        EXPECT_EQ(Stored(), c.stored);
        if (c.outcome == RunOutcome::Stopped) {
            EXPECT_EQ(host_.log.back(),
                      "STOPPED--> by the user after Bo in A; the rest of the run was not done");
        }
    }
}

// A card's other addresses are rewritten by the same rules right after its first: each
// asked and logged as the first is, one that no rule changes logged by no line of its own.
TEST_F(Processing, every_address_of_a_card_is_rewritten) {
    Write("A.vcf",
          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEMAIL:home@else.example\r\n"
          "EMAIL;TYPE=pref:ann@sales.olddomain.example\r\n"
          "EMAIL:a2@sales.olddomain.example\r\nEMAIL:a3@sales.olddomain.example\r\n"
          "END:VCARD\r\n");
    Login();
    host_.prompt = true;
    host_.answers = {ChangeAnswer::Yes, ChangeAnswer::No, ChangeAnswer::Yes};
    ASSERT_EQ(Run(), RunOutcome::Completed);
    EXPECT_EQ(host_.questions,
              (Log{"Change Ann from ann@sales.olddomain.example to ann@newdomain.example?",
                   "Change Ann from a2@sales.olddomain.example to a2@newdomain.example?",
                   "Change Ann from a3@sales.olddomain.example to a3@newdomain.example?"}));
    EXPECT_EQ(host_.log, (Log{"Ann was ann@sales.olddomain.example now ann@newdomain.example",
                              "Ann was a3@sales.olddomain.example now a3@newdomain.example"}));
    EXPECT_EQ(Read("A.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEMAIL:home@else.example\r\n"
              "EMAIL;TYPE=pref:ann@newdomain.example\r\n"
              "EMAIL:a2@sales.olddomain.example\r\nEMAIL:a3@newdomain.example\r\n"
              "END:VCARD\r\n");
}

// Cards as exports and servers write them. Each case is one small book, run with the sales
// rules (or its own), and the log and the book's bytes it must give.
TEST_F(Processing, cards_as_users_have_them) {
    const std::string v3 = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    const std::string end = "END:VCARD\r\n";
    const struct {
        const char* what;
        std::string rules;  // empty: the sales rules
        std::string book;
        Log log;
        std::string written;
    } cases[] = {
        {"an organisation is a user entry",
         "",
         v3 + "FN:Acme\r\nX-ADDRESSBOOKSERVER-KIND:org\r\nEMAIL:info@sales.olddomain.example\r\n" +
             end +
             "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:location\r\nFN:Dock\r\n"
             "EMAIL:dock@sales.olddomain.example\r\n" +
             end,
         {"Acme was info@sales.olddomain.example now info@newdomain.example",
          "Dock was dock@sales.olddomain.example now dock@newdomain.example"},
         v3 + "FN:Acme\r\nX-ADDRESSBOOKSERVER-KIND:org\r\nEMAIL:info@newdomain.example\r\n" + end +
             "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:location\r\nFN:Dock\r\n"
             "EMAIL:dock@newdomain.example\r\n" +
             end},
        {"a card without FN is written with its new address as its name",
         "",
         v3 + "EMAIL:xy@sales.olddomain.example\r\n" + end,
         {"xy@sales.olddomain.example was xy@sales.olddomain.example now xy@newdomain.example"},
         v3 + "EMAIL:xy@newdomain.example\r\nFN:xy@newdomain.example\r\n" + end},
        {"an FN that is the old address becomes the new one",
         "",
         v3 + "FN:XY@Sales.Olddomain.Example\r\nEMAIL:xy@sales.olddomain.example\r\n" + end,
         {"XY@Sales.Olddomain.Example was xy@sales.olddomain.example now xy@newdomain.example"},
         v3 + "FN:xy@newdomain.example\r\nEMAIL:xy@newdomain.example\r\n" + end},
        {"blanks around the address stay, the log shows it without",
         "",
         v3 + "FN:Bla\r\nEMAIL;TYPE=INTERNET: bla@sales.olddomain.example \r\n" + end,
         {"Bla was bla@sales.olddomain.example now bla@newdomain.example"},
         v3 + "FN:Bla\r\nEMAIL;TYPE=INTERNET: bla@newdomain.example \r\n" + end},
        {"an empty FN shows the name in N",
         "",
         v3 + "FN:\r\nN:Lee;Ann;;;\r\nEMAIL:ann@sales.olddomain.example\r\n" + end,
         {"Ann Lee was ann@sales.olddomain.example now ann@newdomain.example"},
         v3 + "FN:\r\nN:Lee;Ann;;;\r\nEMAIL:ann@newdomain.example\r\n" + end},
        {"a changed card's REV is the time of the write",
         "",
         v3 + "FN:Rev\r\nREV:1999-01-01T00:00:00Z\r\nEMAIL:rev@sales.olddomain.example\r\n" + end,
         {"Rev was rev@sales.olddomain.example now rev@newdomain.example"},
         "FN:Rev\r\nREV:20"},
        {"a list member without a name makes an entry named by the rule",
         "",
         Group("Team", {":mailto:a@else.example", ":mailto:zo@sales.olddomain.example"}),
         {"GROUP--> Team", "   created new user entry Dept. sales office is zo@newdomain.example",
          "   updated list members to reflect new eMail Address"},
         "\r\nFN:Dept. sales office\r\n"},
        {"... or, where the rule gives no name, by its new address",
         "[Move]\nENDS=@old.example\nU=START TO `@`\nEMAILADDR=%U%new.example\n",
         Group("Team", {":mailto:a@else.example", ":mailto:zo@old.example"}),
         {"GROUP--> Team", "   created new user entry zo@new.example is zo@new.example",
          "   updated list members to reflect new eMail Address"},
         "\r\nFN:zo@new.example\r\n"},
        {"a list of copied addresses is a group whose copies follow their cards",
         "",
         v3 + "UID:pas-id-1\r\nFN:Ann Lee\r\nEMAIL:ann@sales.olddomain.example\r\n" + end + v3 +
             "UID:pas-id-2\r\nFN:Bo\r\nEMAIL:bo@else.example\r\n" + end + v3 +
             "FN:Friends\r\nX-EVOLUTION-LIST:TRUE\r\n"
             "EMAIL;X-EVOLUTION-DEST-CONTACT-UID=pas-id-1;X-EVOLUTION-DEST-EMAIL-NUM=0:Ann "
             "<ann@sales"
             ".olddomain.example>\r\n"
             "EMAIL;X-EVOLUTION-DEST-CONTACT-UID=pas-id-2:Bo <bo@else.example>\r\n"
             "EMAIL:zo@sales.olddomain.example\r\n" +
             end,
         {"Ann Lee was ann@sales.olddomain.example now ann@newdomain.example",
          "Bo is bo@else.example (unchanged).", "GROUP--> Friends",
          "   updated Ann Lee to reflect new eMail Address",
          "   updated Bo to reflect new eMail Address",
          "   created new user entry Dept. sales office is zo@newdomain.example",
          "   updated list members to reflect new eMail Address"},
         v3 + "UID:pas-id-1\r\nFN:Ann Lee\r\nEMAIL:ann@newdomain.example\r\n" + end + v3 +
             "UID:pas-id-2\r\nFN:Bo\r\nEMAIL:bo@else.example\r\n" + end + v3 +
             "FN:Friends\r\nX-EVOLUTION-LIST:TRUE\r\n"
             "EMAIL;X-EVOLUTION-DEST-CONTACT-UID=pas-id-1;X-EVOLUTION-DEST-EMAIL-NUM=0:An\r\n"
             " n <ann@newdomain.example>\r\n"
             "EMAIL;X-EVOLUTION-DEST-CONTACT-UID=pas-id-2:Bo <bo@else.example>\r\n"
             "EMAIL;X-EVOLUTION-DEST-CONTACT-UID=\"urn:uuid:00000000-0000-4000-8000-000000\r\n"
             " 000001\":\"Dept. sales office\" <zo@newdomain.example>\r\n" +
             end + v3 +
             "N:Dept. sales office;;;;\r\nFN:Dept. sales office\r\n"
             "UID:urn:uuid:00000000-0000-4000-8000-000000000001\r\n"
             "EMAIL;TYPE=INTERNET:zo@newdomain.example\r\n" +
             end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const vcard_book::CountedUuids uuids;
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        Write("A.vcf", c.book);
        RuleList rules;
        LoadRules(ProfileFile::Parse(c.rules.empty() ? kSalesRules : c.rules), rules);
        AddressRewriter rewriter(rules);
        Login();
        host_ = ScriptedHost{};
        host_.rows = {true};
        AddressBookProcessor(control_, host_, rewriter, session_.get(), books_, {LogPath()})
            .ProcessAddressBooks();
        EXPECT_EQ(host_.log, c.log);
        session_.reset();
        // A whole book, or the line that the new entry must hold.
        if (c.written.starts_with("BEGIN:")) {
            EXPECT_EQ(Read("A.vcf"), c.written);
        } else {
            EXPECT_THAT(Read("A.vcf"), testing::HasSubstr(c.written));
        }
    }
}

// A mapping table rewrites exactly the addresses it names, in entries and group members alike:
// never a longer address that ends with one of them.
TEST_F(Processing, a_mapping_table_rewrites_the_addresses_it_names) {
    Write("people.csv",
          "old,new,name\njohn.b@company.org,john.blackwell@company.com,John Blackwell\n"
          "ann@company.org,ann.lee@company.com,Ann Lee\nbo@company.org,bo@company.com\n");
    Write("rules.sri", "[People]\nMAP=people.csv\n");
    const InstructionFile file = ReadInstructionFile(Folder() / "rules.sri");
    ASSERT_TRUE(file.warnings.empty());
    AddressRewriter rewriter(file.rules);
    Write("A.vcf", User("urn:uuid:john", "John", "John.B@company.org") +
                       User("urn:uuid:big", "Big John", "bigjohn.b@company.org") +
                       Group("Team", {":urn:uuid:john", ";CN=Ann:mailto:ann@company.org",
                                      ":mailto:carl@company.org"}));
    Login();
    AddressBookProcessor(control_, host_, rewriter, session_.get(), books_, {LogPath()})
        .ProcessAddressBooks();
    EXPECT_EQ(host_.log, (Log{"Big John is bigjohn.b@company.org (unchanged).",
                              "John was John.B@company.org now john.blackwell@company.com",
                              "GROUP--> Team", "   updated John to reflect new eMail Address",
                              "   created new user entry Ann is ann.lee@company.com",
                              "   updated list members to reflect new eMail Address"}));
    EXPECT_THAT(Stored(2, true),
                ElementsAre("Ann <ann.lee@company.com>", "Big John <bigjohn.b@company.org>",
                            "John <john.blackwell@company.com>",
                            "group Team: John <john.blackwell@company.com> Ann "
                            "<ann.lee@company.com> carl@company.org <carl@company.org>"));
}

// KEEPOLD keeps the old address on the card right after the new, preferred one, marked, in
// 3.0 and 4.0 alike; groups point at the new one; a later run with dropKept removes the marked
// lines only, and a run without it leaves them.
TEST_F(Processing, a_transition_keeps_the_old_address_until_it_is_dropped) {
    RuleList keeping;
    LoadRules(ProfileFile::Parse(std::string(kSalesRules) + "KEEPOLD=1\n"), keeping);
    AddressRewriter rewriter(keeping);
    const std::string other = "EMAIL;TYPE=home:ann@else.example\r\n";
    Write("A.vcf",
          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nFN:Ann\r\n"
          "EMAIL;TYPE=work:ann@sales.olddomain.example\r\n" +
              other + "END:VCARD\r\n" + User("urn:uuid:bo", "Bo", "bo@sales.olddomain.example") +
              Group("Team", {":urn:uuid:bo", ":urn:uuid:ann"}));
    const auto run = [&](bool dropKept) {
        Login();
        host_ = ScriptedHost{};
        host_.rows = {true};
        RunSettings settings{LogPath()};
        settings.dropKept = dropKept;
        AddressBookProcessor(control_, host_, rewriter, session_.get(), books_, settings)
            .ProcessAddressBooks();
        session_.reset();
    };
    run(false);
    EXPECT_EQ(host_.log, (Log{"Ann was ann@sales.olddomain.example now ann@newdomain.example",
                              "   kept ann@sales.olddomain.example beside it, until a run drops it",
                              "Bo was bo@sales.olddomain.example now bo@newdomain.example",
                              "   kept bo@sales.olddomain.example beside it, until a run drops it",
                              "GROUP--> Team", "   updated Bo to reflect new eMail Address",
                              "   updated Ann to reflect new eMail Address"}));
    const std::string kept =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nFN:Ann\r\n"
        "EMAIL;TYPE=work:ann@newdomain.example\r\n"
        "EMAIL;X-ORVANTIS-KEPT=TRUE:ann@sales.olddomain.example\r\n" +
        other +
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:bo\r\nFN:Bo\r\nEMAIL:bo@newdomain.example\r\n"
        "EMAIL;X-ORVANTIS-KEPT=TRUE:bo@sales.olddomain.example\r\nEND:VCARD\r\n" +
        Group("Team", {":urn:uuid:bo", ":urn:uuid:ann"});
    EXPECT_EQ(Read("A.vcf"), kept);
    run(false);  // the kept addresses are no addresses of the card's own: nothing to rewrite
    EXPECT_EQ(Read("A.vcf"), kept);
    run(true);
    EXPECT_EQ(host_.log.front(), "Ann no longer keeps ann@sales.olddomain.example");
    EXPECT_EQ(Read("A.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nFN:Ann\r\n"
              "EMAIL;TYPE=work:ann@newdomain.example\r\n" +
                  other + "END:VCARD\r\n" + User("urn:uuid:bo", "Bo", "bo@newdomain.example") +
                  Group("Team", {":urn:uuid:bo", ":urn:uuid:ann"}));
}

TEST_F(Processing, group_member_cases) {
    Write("A.vcf",
          User("urn:uuid:ann", "Ann", "ann@else.example") +
              Group("Moved", {";CN=Mo:mailto:mo@sales.olddomain.example"}) +
              Group("Quiet", {";CN=Qu:mailto:qu@else.example"}) +
              Group("Rest", {":mailto:r1@else.example", ":mailto:r2@else.example"}) +
              Group("Solo", {":urn:uuid:ann"}) +
              Group("Team", {":urn:uuid:ann", ";CN=Zoe:mailto:zoe@sales.olddomain.example"}));
    Login();
    Run();
    EXPECT_EQ(host_.log, (Log{
                             "Ann is ann@else.example (unchanged).",
                             "GROUP--> Moved",
                             "   deleting group Moved from address book",
                             "   creating replacement user entry Moved is mo@newdomain.example",
                             "GROUP--> Quiet",
                             "GROUP--> Rest",
                             "GROUP--> Solo",
                             "   deleting group Solo from address book",
                             "   creating replacement user entry Solo is ann@else.example",
                             "GROUP--> Team",
                             "   updated Ann to reflect new eMail Address",
                             "   created new user entry Zoe is zoe@newdomain.example",
                             "   updated list members to reflect new eMail Address",
                         }));
    EXPECT_THAT(
        Stored(),
        ElementsAre("Ann <ann@else.example>", "Moved <mo@newdomain.example>", "group Quiet: Qu",
                    "group Rest: r1@else.example r2@else.example", "Solo <ann@else.example>",
                    "group Team: Ann Zoe", "Zoe <zoe@newdomain.example>"));
}

// The scenarios of tests/data/scenarios, where the steps as first written lost addresses,
// skipped or revisited groups, or rewrote an address twice. Each folder holds the account and
// rules.sri; expected.log, the run's log; expected-books.txt, every book after the run ("== NAME"
// and its entries as Stored shows them, members with their addresses); and, for a run with the
// prompt on, answers.txt ("yes" or "no" a line) and expected-questions.txt.
TEST_F(Processing, group_revision_scenarios) {
    std::size_t scenarios = 0;
    for (const auto& folder :
         std::filesystem::directory_iterator(ORVANTIS_TEST_DATA "/scenarios")) {
        const auto path = folder.path();
        SCOPED_TRACE(path.filename().string());
        ++scenarios;
        std::filesystem::remove_all(Folder());
        std::filesystem::copy(path / "account", Folder());
        const RuleList rules = ReadInstructionFile(path / "rules.sri").rules;
        AddressRewriter rewriter(rules);
        host_ = ScriptedHost{};
        Login();
        for (const auto& answer : LinesOf(path / "answers.txt"))
            host_.answers.push_back(answer == "yes" ? ChangeAnswer::Yes : ChangeAnswer::No);
        host_.prompt = !host_.answers.empty();
        host_.onEvents = [](int event) {
            if (event > 100) throw ServiceError("the run does not end");
        };
        AddressBookProcessor processor(control_, host_, rewriter, session_.get(), books_,
                                       {LogPath()});
        ASSERT_EQ(processor.ProcessAddressBooks(), RunOutcome::Completed);
        EXPECT_EQ(host_.log, LinesOf(path / "expected.log"));
        EXPECT_EQ(host_.questions, LinesOf(path / "expected-questions.txt"));
        const int books = books_->Count();
        Log stored;
        for (int position = 2; position <= books; ++position) {
            stored.push_back("== " + books_->Item(position)->Name());
            for (auto& line : Stored(position, true)) stored.push_back(std::move(line));
        }
        EXPECT_EQ(stored, LinesOf(path / "expected-books.txt"));
    }
    EXPECT_EQ(scenarios, 8u);
}

TEST_F(Processing, a_member_keeps_its_own_entry_among_namesakes) {
    // Two people named Sam in A, and a third in B. A member that refers to an entry of its
    // own book keeps that entry; one that refers to another book's entry is repointed to the
    // first Sam of its own book.
    Write("A.vcf", User("urn:uuid:s1", "Sam", "s1@x") + User("urn:uuid:s2", "Sam", "s2@x") +
                       Group("Team", {":urn:uuid:s2", ":urn:uuid:s3", ":urn:uuid:s1"}));
    Write("B.vcf", User("urn:uuid:s3", "Sam", "s3@x"));
    Login();
    host_.rows = {true, false};
    Run();
    EXPECT_EQ(std::count(host_.log.begin(), host_.log.end(),
                         "   updated Sam to reflect new eMail Address"),
              3);
    session_.reset();
    auto session = CreateSession("local:" + Folder().string());
    session->Login();
    auto members =
        session->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries()->Item(3)->Members();
    std::vector<std::string> addresses;
    for (int j = 1; j <= members->Count(); ++j)
        addresses.push_back(members->Item(j)->EmailAddress());
    EXPECT_EQ(addresses, (Log{"s2@x", "s1@x", "s1@x"}));
}

// An export of 2,600 contacts (1.1 MB, so read in two parts) with one-member groups at its
// start, middle and end, and namesakes at both ends: every group is replaced as in a small
// book, and a member named like two people goes to the first of them in the file.
TEST_F(Processing, a_large_book_is_processed_as_a_small_one) {
    const std::string note = "NOTE:" + std::string(360, 'n') + "\r\n";
    const auto person = [&](std::size_t i) {
        const std::string id = std::to_string(i);
        return "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:p" + id + "\r\nFN:Person " + id +
               "\r\nEMAIL:p" + id + "@else.example\r\n" + note + "END:VCARD\r\n";
    };
    std::string book = User("urn:uuid:s1", "Same Name", "s1@else.example") +
                       Group("Board Start", {":urn:uuid:p1"});
    for (std::size_t i = 0; i < 2600; ++i) {
        book += person(i);
        if (i == 1300) book += Group("Board Middle", {":urn:uuid:p1301"});
    }
    book += Group("Board End", {":urn:uuid:p2598"}) +
            Group("Pair", {";CN=Same Name:mailto:same@else.example", ":urn:uuid:p7"}) +
            User("urn:uuid:s2", "Same Name", "s2@else.example");
    ASSERT_GT(book.size(), std::size_t{1} << 20);
    Write("Contacts.vcf", book);
    Login();
    ASSERT_EQ(Run(), RunOutcome::Completed);
    for (const char* replaced : {"Start", "Middle", "End"}) {
        EXPECT_THAT(host_.log, ::testing::Contains("   deleting group Board " +
                                                   std::string(replaced) + " from address book"));
    }
    const auto stored = Stored(2, true);
    EXPECT_EQ(stored.size(), 2606u);
    EXPECT_THAT(stored, ::testing::IsSupersetOf({"Board Start <p1@else.example>",
                                                 "Board Middle <p1301@else.example>",
                                                 "Board End <p2598@else.example>",
                                                 "group Pair: Same Name <s1@else.example> "
                                                 "Person 7 <p7@else.example>"}));
}

TEST_F(Processing, declined_member_changes_leave_everything_as_it_was) {
    const std::string book =
        User("urn:uuid:ann", "Ann", "ann@else.example") +
        Group("Moved", {";CN=Mo:mailto:mo@sales.olddomain.example"}) +
        Group("Solo", {":urn:uuid:ann"}) +
        Group("Team", {":urn:uuid:ann", ";CN=Zoe:mailto:zoe@sales.olddomain.example"});
    Write("A.vcf", book);
    Login();
    host_.prompt = true;
    Run();
    // Team's Ann already refers to Ann at her address: nothing to ask, though it is logged.
    EXPECT_EQ(
        host_.questions,
        (Log{"Revise group member Mo from mo@sales.olddomain.example to mo@newdomain.example?",
             "Create new user Solo at ann@else.example in place of existing group Solo?",
             "Create new user Zoe at zoe@newdomain.example from list member Zoe?"}));
    EXPECT_EQ(host_.log,
              (Log{"Ann is ann@else.example (unchanged).", "GROUP--> Moved", "GROUP--> Solo",
                   "GROUP--> Team", "   updated Ann to reflect new eMail Address"}));
    EXPECT_EQ(Read("A.vcf"), book);
}

TEST_F(Processing, new_user_moves_the_group_position_when_it_lands_at_or_before_the_group) {
    struct Case {
        const char* memberName;
        int expectedPosition;
    };
    // Entries: "B" (1), group "M" (2). The new user lands at 1 (before), 2 (the group's own
    // position: the group moves to 3) or 3 (after).
    const Case cases[] = {{"A", 3}, {"C", 3}, {"Z", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memberName);
        Write("A.vcf", User("b", "B", "b@x") + Group("M", {";CN=" + std::string(c.memberName) +
                                                               ":mailto:m@sales.olddomain.example",
                                                           ":mailto:other@x"}));
        Login();
        const auto entries = books_->Item(2)->AddressBookEntries();
        auto group = entries->Item(2);
        auto members = group->Members();
        int position = 2;
        position = Processor().ReviseGroupMember(*entries, *group, position, *members, 1);
        EXPECT_EQ(position, c.expectedPosition);
        EXPECT_EQ(host_.log.back(), "   updated list members to reflect new eMail Address");
        host_.log.clear();
    }
}

TEST_F(Processing, failed_search_names_the_new_user_by_the_rule) {
    Write("A.vcf",
          Group("Team", {";CN=Zoe:mailto:zoe@sales.olddomain.example", ":mailto:x@else.example"}));
    Login([](DecoratedEntries& entries) { entries.failFind = true; });
    Run();
    EXPECT_EQ(host_.log,
              (Log{"GROUP--> Team",
                   "   created new user entry Dept. sales office is zoe@newdomain.example",
                   "   updated list members to reflect new eMail Address"}));
}

TEST_F(Processing, a_member_whose_exact_name_is_not_found_stays_in_its_group) {
    // The search matches "ann" to "Ann" ignoring case; the exact lookup finds nothing.
    Write("A.vcf",
          User("urn:uuid:ann", "Ann", "ann@else.example") +
              Group("Team", {";CN=ann:mailto:ann@else.example", ":mailto:x@else.example"}));
    Login();
    Run();
    EXPECT_EQ(host_.log, (Log{"Ann is ann@else.example (unchanged).", "GROUP--> Team"}));
    EXPECT_THAT(Stored(), ElementsAre("Ann <ann@else.example>", "group Team: ann x@else.example"));
}

TEST_F(Processing, a_new_user_stored_under_another_name_is_found_by_that_name) {
    // The new entry "Al!" is found by the name it was stored under, on a service that tells
    // where the entry landed and on one that does not.
    for (const bool scan : {false, true}) {
        SCOPED_TRACE(scan);
        Write("A.vcf",
              Group("Bz", {";CN=Al:mailto:al@sales.olddomain.example", ":mailto:x@else.example"}));
        host_ = ScriptedHost{};
        Login([scan](DecoratedEntries& entries) {
            entries.addedNameSuffix = "!";
            entries.hideFastLookup = scan;
        });
        host_.onEvents = [](int event) {
            if (event > 100) throw ServiceError("the run does not end");
        };
        ASSERT_EQ(Run(), RunOutcome::Completed);
        EXPECT_EQ(host_.log,
                  (Log{"GROUP--> Bz", "   created new user entry Al is al@newdomain.example",
                       "   updated list members to reflect new eMail Address"}));
        EXPECT_THAT(Stored(),
                    ElementsAre("Al! <al@newdomain.example>", "group Bz: Al! x@else.example"));
    }
}

TEST_F(Processing, find_entry_by_name_fast_and_by_scan_agree) {
    // Groups come first in the file, so they come first among their namesakes.
    Write("A.vcf", Group("bob", {}) + Group("Grp", {}) + User("1", "bob", "1@x") +
                       User("2", "Bob", "2@x") + User("3", "bob", "3@x") +
                       User("4", "Al \"Q\"", "4@x"));
    for (const bool scan : {false, true}) {
        Login([scan](DecoratedEntries& entries) { entries.hideFastLookup = scan; });
        const auto entries = books_->Item(2)->AddressBookEntries();
        const auto find = [&](const std::string& name) {
            return AddressBookProcessor::FindEntryByName(*entries, name);
        };
        // Al "Q", Bob, group bob, bob, bob, group Grp: only user entries are found.
        EXPECT_EQ(find("bob"), 4) << scan;
        EXPECT_EQ(find("Grp"), -1) << scan;
        EXPECT_EQ(find("Bob"), 2) << scan;
        EXPECT_EQ(find("BOB"), -1) << scan;
        EXPECT_EQ(find("Al \"Q\""), 1) << scan;
        EXPECT_EQ(find(""), -1) << scan;
    }
    Write("A.vcf", "");
    Login();
    EXPECT_EQ(AddressBookProcessor::FindEntryByName(*books_->Item(2)->AddressBookEntries(), "bob"),
              -1);
}

TEST_F(Processing, failing_service_call_keeps_stored_changes_and_saves_the_log) {
    Write("A.vcf", User("u1", "Ann", "ann@sales.olddomain.example") +
                       Group("Team", {";CN=Zoe:mailto:zoe@sales.olddomain.example",
                                      ":mailto:x@else.example"}));
    Write("ORVANTIS.LOG", "earlier\r\n");
    Login([](DecoratedEntries& entries) { entries.failAddAfter = 0; });
    EXPECT_THAT([&] { Run(); },
                testing::ThrowsMessage<ServiceError>(testing::StrEq(
                    "Add failed; the changes made so far were written back to A; the log, whose "
                    "last line says why the run failed, was saved to " +
                    LogPath().string())));
    EXPECT_FALSE(control_.Active());
    EXPECT_EQ(Read("ORVANTIS.LOG"),
              "Ann was ann@sales.olddomain.example now ann@newdomain.example\r\nGROUP--> Team\r\n"
              "FAILED--> Add failed; the changes made so far were written back to A\r\n");
    EXPECT_EQ(host_.log.back(),
              "FAILED--> Add failed; the changes made so far were written back to A");
    EXPECT_THAT(Stored(),
                ElementsAre("Ann <ann@newdomain.example>", "group Team: Zoe x@else.example"));
}

// A book that cannot be read, sorted after one with changes, fails the run before anything
// is changed.
TEST_F(Processing, an_unreadable_book_fails_the_run_before_any_change) {
    const std::string good = User("u1", "Ann", "ann@sales.olddomain.example");
    Write("A.vcf", good);
    Write("B.vcf", "BEGIN:VCARD\r\nFN:Open\r\n");
    Login();
    EXPECT_THAT([&] { Run(); },
                testing::ThrowsMessage<ServiceError>(testing::StrEq(
                    (Folder() / "B.vcf").string() +
                    ", line 1: BEGIN:VCARD without END:VCARD; no address book had been changed")));
    EXPECT_TRUE(host_.log.empty());
    EXPECT_EQ(Read("A.vcf"), good);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(Processing, failing_add_never_loses_a_replaced_group) {
    Write("A.vcf", Group("Solo", {";CN=Mo:mailto:mo@sales.olddomain.example"}));
    Login([](DecoratedEntries& entries) { entries.failAddAfter = 0; });
    EXPECT_THROW(Run(), ServiceError);
    EXPECT_EQ(host_.log.back(), "GROUP--> Solo");  // nothing was deleted
    EXPECT_THAT(Stored(), ElementsAre("group Solo: Mo"));
}

// A session whose peer can keep calls waiting: it keeps the notice it is given.
class BusyPeerSession : public Session {
  public:
    explicit BusyPeerSession(std::shared_ptr<Session> inner) : inner_(std::move(inner)) {}
    void Login() override { inner_->Login(); }
    std::shared_ptr<Account> RootAccount() override { return inner_->RootAccount(); }
    std::vector<std::string> WriteBack() override { return inner_->WriteBack(); }
    void SetBusyNotice(std::function<void(const std::string&)> given) override {
        notice = std::move(given);
    }
    std::function<void(const std::string&)> notice;

  private:
    std::shared_ptr<Session> inner_;
};

// The host is told of each wait for the busy peer while the run lasts, and no longer.
TEST_F(Processing, the_host_is_told_while_a_busy_peer_keeps_a_call_waiting) {
    Write("A.vcf", User("u1", "Ann", "ann@sales.olddomain.example"));
    Login();
    BusyPeerSession busy(session_);
    host_.onEvents = [&](int) {
        ASSERT_TRUE(busy.notice);
        busy.notice("Item");
    };
    AddressBookProcessor processor(control_, host_, rewriter_, &busy, books_, {LogPath()});
    processor.ProcessAddressBooks();
    EXPECT_FALSE(host_.waits.empty());
    EXPECT_THAT(host_.waits, testing::Each(testing::Eq("Item")));
    EXPECT_FALSE(busy.notice);
}

// A log that cannot be begun stops the run before its first change, naming the folder and
// how to choose another.
TEST_F(Processing, a_log_file_that_cannot_be_written_fails_the_run_before_any_change) {
    const std::string book = User("u1", "Ann", "ann@sales.olddomain.example");
    Write("A.vcf", book);
    Login();
    const auto log = Folder() / "missing-folder" / "ORVANTIS.LOG";
    AddressBookProcessor processor(control_, host_, rewriter_, session_.get(), books_, {log});
    EXPECT_THAT([&] { processor.ProcessAddressBooks(); },
                testing::ThrowsMessage<RunLogError>(testing::StrEq(
                    "Cannot write " + log.string() +
                    ": cannot create a temporary file: No such file or directory; nothing was "
                    "changed. The log goes to " +
                    log.parent_path().string() +
                    ": choose a folder that can be written as ORVANTIS_HOME")));
    EXPECT_FALSE(control_.Active());
    session_->WriteBack();
    EXPECT_EQ(Read("A.vcf"), book);
}

// The write back at the end fails (its backup folder cannot be made) and fails again when the
// failed run writes back: the error is told once, the book keeps its bytes, and the log,
// written out while the book was written back, is neither put in place nor left beside it.
TEST_F(Processing, a_write_back_that_fails_is_reported_once) {
    const std::string book = User("u1", "Ann", "ann@sales.olddomain.example");
    Write("A.vcf", book);
    Write(".backup", "a file where the backup folder would be");
    Login();
    EXPECT_THAT([&] { Run(); }, testing::ThrowsMessage<ServiceError>(testing::MatchesRegex(
                                    "Cannot create the folder [^;]*/\\.backup: [^;]*")));
    EXPECT_EQ(Read("A.vcf"), book);
    std::vector<std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(Folder()))
        files.push_back(file.path().filename().string());
    EXPECT_THAT(files, testing::UnorderedElementsAre("A.vcf", ".backup", ".orvantis.lock"));
}

// One buffer for every case, as the run keeps it: each filter replaces the one before.
// A run on a copy in memory of the books, as a dry run on a service that stores every change at
// once makes, logs what the run on the books logs, and leaves the books as they were: for the
// example and every scenario of tests/data/scenarios.
TEST_F(Processing, a_run_on_a_copy_in_memory_logs_as_a_run_on_the_books) {
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> scenarios = {
        {ORVANTIS_EXAMPLES "/account", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"}};
    for (const auto& item : std::filesystem::directory_iterator(ORVANTIS_TEST_DATA "/scenarios"))
        scenarios.emplace_back(item.path() / "account", item.path() / "rules.sri");
    ASSERT_GT(scenarios.size(), 5u);
    for (const auto& [account, rulesFile] : scenarios) {
        SCOPED_TRACE(account.string());
        std::filesystem::remove_all(Folder());
        std::filesystem::copy(account, Folder(), std::filesystem::copy_options::recursive);
        const RuleList rules = ReadInstructionFile(rulesFile).rules;
        AddressRewriter rewriter(rules);
        const auto run = [&](Session& session, bool dryRun) {
            ScriptedHost host;
            auto books = session.RootAccount()->AddressBooks();
            host.rows.assign(static_cast<std::size_t>(books->Count() - 1), true);
            RunControl state;
            AddressBookProcessor processor(state, host, rewriter, &session, books,
                                           {LogPath(), dryRun});
            EXPECT_EQ(processor.ProcessAddressBooks(), RunOutcome::Completed);
            return host.log;
        };
        Log onCopy;
        {
            auto session = CreateSession("local:" + Folder().string());
            session->Login();
            auto copy = memory::CreateMemorySession(memory::CopyIntoMemory(
                *session->RootAccount()->AddressBooks(), [](int) { return true; }));
            copy->Login();
            onCopy = run(*copy, true);
        }
        for (const auto& book : std::filesystem::directory_iterator(account))
            EXPECT_EQ(Read(book.path().filename().string()), ReadFile(book.path()));
        auto session = CreateSession("local:" + Folder().string());
        session->Login();
        EXPECT_EQ(onCopy, run(*session, false));
        EXPECT_FALSE(onCopy.empty());
    }
}

TEST(name_filter, quotes_and_backslashes_are_escaped) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Ann \"Q\" \\ Lee", R"((NAME MATCHES "Ann \"Q\" \\ Lee"))"},
        {"", R"((NAME MATCHES ""))"},
        {"\"", R"((NAME MATCHES "\""))"},
        {"Lee\\", R"((NAME MATCHES "Lee\\"))"},
        {"Plain Name", R"((NAME MATCHES "Plain Name"))"},
    };
    std::string filter;
    for (const auto& [name, expected] : cases) {
        WriteNameFilter(name, filter);
        EXPECT_EQ(filter, expected) << name;
    }
}

namespace {

// A run over every book of the account folder by the rules file, recording its changes: on a
// preview's copy (dry) or on the session itself.
std::vector<RunChange> RecordedRun(const OpenedService& opened, const std::filesystem::path& rules,
                                   const std::filesystem::path& log, bool dry) {
    const RuleList ruleList = ReadInstructionFile(rules).rules;
    AddressRewriter rewriter(ruleList);
    RunControl state;
    ScriptedHost host;
    host.rows.assign(opened.bookNames.size(), true);
    std::vector<RunChange> changes;
    AddressBookProcessor(state, host, rewriter, opened.session.get(), opened.bookList,
                         {log, dry, &changes})
        .ProcessAddressBooks();
    return changes;
}

}  // namespace

// The preview runs on a copy of the books: it changes nothing, and it shows exactly the changes
// that the real run then makes, on the example and on every scenario.
TEST_F(Processing, a_preview_shows_the_changes_the_real_run_makes) {
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> cases{
        {ORVANTIS_EXAMPLES "/account", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"}};
    for (const auto& scenario :
         std::filesystem::directory_iterator(ORVANTIS_TEST_DATA "/scenarios"))
        cases.emplace_back(scenario.path() / "account", scenario.path() / "rules.sri");
    for (const auto& [account, rules] : cases) {
        SCOPED_TRACE(account.string());
        std::filesystem::remove_all(Folder());
        std::filesystem::copy(account, Folder(), std::filesystem::copy_options::recursive);
        std::map<std::string, std::string> before;
        for (const auto& file : std::filesystem::directory_iterator(Folder()))
            before[file.path().filename().string()] = ReadFile(file.path());
        const OpenedService opened = OpenService(CreateSession("local:" + Folder().string()));
        const auto all = [](int) { return true; };
        const OpenedService preview =
            ForPreview(opened, static_cast<int>(opened.bookNames.size()), all);
        const auto previewed = RecordedRun(preview, rules, LogPath(), true);
        std::map<std::string, std::string> after;
        for (const auto& file : std::filesystem::directory_iterator(Folder()))
            after[file.path().filename().string()] = ReadFile(file.path());
        after.erase(".orvantis.lock");
        before.erase(".orvantis.lock");
        EXPECT_EQ(after, before);
        if (account == cases.front().first) {
            EXPECT_EQ(previewed.size(), 7u);  // no member that already refers to its entry
        }
        EXPECT_EQ(RecordedRun(opened, rules, LogPath(), false), previewed);
    }
}
