#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "account_fixture.h"
#include "base/checksum.h"
#include "base/file_clock.h"
#include "base/utf16_text.h"
#include "service/local/local_session.h"
#include "service/service_error.h"
#include "service/session_factory.h"
#include "service/vcard_book/card_text.h"

using namespace orvantis;
using ::testing::HasSubstr;

namespace {

std::string Card4(const std::string& uid, const std::string& name, const std::string& email,
                  const std::string& extra = "") {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\n" +
           (email.empty() ? "" : "EMAIL:" + email + "\r\n") + extra + "END:VCARD\r\n";
}

// Logical lines: folded continuations joined to the line they continue.
int Occurrences(std::string_view text, std::string_view piece) {
    int count = 0;
    for (auto at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (lines.back().ends_with('\r')) lines.back().pop_back();
            lines.back() += line.substr(1);
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

// Lines of before that after lacks, and lines of after that before lacks (as multisets).
std::pair<std::vector<std::string>, std::vector<std::string>> LineChanges(
    const std::string& before, const std::string& after) {
    auto a = Lines(before);
    auto b = Lines(after);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::vector<std::string> removed;
    std::vector<std::string> added;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(removed));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    return {removed, added};
}

class LocalService : public AccountFolder {
  protected:
    // The time that names backups and side files.
    static constexpr const char* kStamp = "20261215-101500";

    std::shared_ptr<Session> Open() {
        auto session = CreateSession("local:" + Folder().string());
        session->Login();
        return session;
    }
    // The book at position (2 and up) of a fresh session.
    std::shared_ptr<EntryCollection> Entries(const std::shared_ptr<Session>& session,
                                             int position = 2) {
        return session->RootAccount()->AddressBooks()->Item(position)->AddressBookEntries();
    }
    // Runs change on the entries of the book at position in a session of its own, which then
    // writes back and ends.
    void ChangeAndWriteBack(const std::function<void(EntryCollection&)>& change, int position = 2) {
        auto session = Open();
        change(*Entries(session, position));
        session->WriteBack();
    }
    std::vector<std::string> Names(EntryCollection& entries) {
        std::vector<std::string> names;
        for (int p = 1; p <= entries.Count(); ++p) names.push_back(entries.Item(p)->DisplayName());
        return names;
    }

  private:
    FixedFileClock clock_{kStamp};
};

}  // namespace

// Books are the NAME.vcf and NAME.vcard files, in any case, in name order after the system
// book; what bears such a name but is no file that can be read is passed over and told.
TEST_F(LocalService, lists_books_by_file_name_after_the_system_book) {
    Write("b.vcf", "");
    Write("A.vcf", "");
    Write("C.VCF", "");
    Write("d.vCard", "");
    Write("A.vcard", "");
    Write(".hidden.vcf", "");
    Write("notes.txt", "");
    std::filesystem::create_directory(Folder() / "dir.vcf");
    std::filesystem::create_symlink(Folder() / "gone.vcf", Folder() / "link.vcf");
    auto session = Open();
    const auto books = session->RootAccount()->AddressBooks();
    std::vector<std::string> names;
    for (int position = 1; position <= books->Count(); ++position)
        names.push_back(books->Item(position)->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"System Address Book", "A", "C", "b", "d"}));
    EXPECT_THROW((void)books->Item(books->Count() + 1), ServiceError);
    EXPECT_EQ(Entries(session, 1)->Count(), 0);  // no .system.vcf
    const std::string folder = Folder().string() + "/";
    EXPECT_EQ(session->PassedOver(),
              (std::vector<std::string>{
                  folder + "A.vcf: the book A is A.vcard, so it is not read as a book",
                  folder + "dir.vcf: a folder, not a file, so it is not read as a book",
                  folder + "link.vcf: a link to nothing, so it is not read as a book"}));
}

TEST_F(LocalService, login_failures) {
    EXPECT_THROW((void)CreateSession("ldap://example"), ServiceError);
    auto missing = CreateSession("local:" + (Folder() / "missing").string());
    EXPECT_THROW(missing->Login(), ServiceError);
    auto notLoggedIn = CreateSession("local:" + Folder().string());
    EXPECT_THROW((void)notLoggedIn->RootAccount(), ServiceError);
}

// One session at a time may change an account: a second one fails Login, naming the folder
// and the holder, until the first ends.
TEST_F(LocalService, a_second_session_cannot_log_in_while_the_first_holds_the_account) {
    Write("Book.vcf", Card4("u1", "Ann", "ann@x"));
    auto first = Open();
    auto second = CreateSession("local:" + Folder().string());
    EXPECT_THAT([&] { second->Login(); },
                testing::ThrowsMessage<ServiceError>(testing::StrEq(
                    "The account folder " + Folder().string() +
                    " is in use by another ORVANTIS program (process " +
                    std::to_string(::getpid()) + "); only one at a time may change it")));
    EXPECT_THROW((void)second->RootAccount(), ServiceError);  // not logged in
    first.reset();
    second->Login();
    EXPECT_EQ(Names(*Entries(second)), (std::vector<std::string>{"Ann"}));
}

TEST_F(LocalService, default_account_is_created_on_first_login) {
    ::setenv("XDG_DATA_HOME", Folder().c_str(), 1);
    auto session = CreateSession("local");
    session->Login();
    EXPECT_TRUE(std::filesystem::is_directory(Folder() / "orvantis" / "account"));
    ::unsetenv("XDG_DATA_HOME");
}

// The local account understands only the member search's own filter, (NAME MATCHES "...").
TEST_F(LocalService, other_search_filters_are_refused) {
    Write("Book.vcf", Card4("u1", "Other", "d@x"));
    auto session = Open();
    auto entries = Entries(session);
    for (const char* bad :
         {"NAME MATCHES \"Other\"", "(NAME MATCHES \"Other\") OR 1", "(NAME MATCHES \"Other)",
          "(NAME MATCHES \"a\\x\")", "(EMAIL MATCHES \"d@x\")"}) {
        EXPECT_THROW((void)entries->Find(bad), ServiceError) << bad;
    }
}

// A search repeated with no entry added or deleted in between may reuse the last result; every
// change must show in the next search, and a result once given keeps what it held.
TEST_F(LocalService, a_search_sees_every_entry_added_or_deleted_before_it) {
    Write("Book.vcf",
          Card4("u1", "Ann", "a@x") + Card4("u2", "ann", "b@x") + Card4("u3", "Bo", "c@x"));
    auto session = Open();
    auto entries = Entries(session);
    const std::string filter = R"((NAME MATCHES "ANN"))";
    const auto first = entries->Find(filter);
    EXPECT_EQ(first->Count(), 2);
    EXPECT_EQ(entries->Find(filter)->Count(), 2);
    (void)entries->Add("ANN", "d@x", "", EntryKind::User);
    EXPECT_EQ(entries->Find(filter)->Count(), 3);
    EXPECT_EQ(first->Count(), 2);
    entries->Item(1)->Delete();  // "ANN", which sorts before "Ann" and "ann"
    const auto after = entries->Find(filter);
    ASSERT_EQ(after->Count(), 2);
    EXPECT_EQ(after->Item(1)->EmailAddress(), "a@x");
    EXPECT_EQ(after->Item(2)->EmailAddress(), "b@x");
}

TEST_F(LocalService, preferred_address_is_read_and_written_in_place) {
    Write("Book.vcf",
          Card4("u1", "Pref", "", "EMAIL;PREF=2:two@x\r\nitem1.EMAIL;PREF=1;TYPE=work:one@x\r\n") +
              Card4("u2", "Typed", "",
                    "EMAIL;TYPE=INTERNET:first@x\r\nEMAIL;TYPE=INTERNET,pref:chosen@x\r\n") +
              Card4("u3", "Plain", "", "EMAIL:first@x\r\nEMAIL:second@x\r\n") +
              Card4("u4", "None", ""));
    const std::string before = Read("Book.vcf");
    auto session = Open();
    auto entries = Entries(session);
    // In display order: None, Plain, Pref, Typed.
    EXPECT_EQ(entries->Item(3)->EmailAddress(), "one@x");
    EXPECT_EQ(entries->Item(4)->EmailAddress(), "chosen@x");
    EXPECT_EQ(entries->Item(2)->EmailAddress(), "first@x");
    EXPECT_EQ(entries->Item(1)->EmailAddress(), "");
    entries->Item(3)->SetEmailAddress("new,one@x");
    entries->Item(1)->SetEmailAddress("added@x");
    session->WriteBack();
    const auto [removed, added] = LineChanges(before, Read("Book.vcf"));
    EXPECT_EQ(removed, (std::vector<std::string>{"item1.EMAIL;PREF=1;TYPE=work:one@x\r"}));
    EXPECT_EQ(added, (std::vector<std::string>{"EMAIL:added@x\r",
                                               "item1.EMAIL;PREF=1;TYPE=work:new\\,one@x\r"}));
    session.reset();  // the account is free for the next session
    EXPECT_EQ(Entries(Open())->Item(3)->EmailAddress(), "new,one@x");
}

namespace {

// Where two texts first differ: the 1-based line and both lines; "" when they are equal.
std::string FirstDifferingLine(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string left;
    std::string right;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, left));
        const bool moreActual = static_cast<bool>(std::getline(b, right));
        if (!more && !moreActual) return expected == actual ? "" : "the texts differ in their ends";
        if (more != moreActual || left != right) {
            return "line " + std::to_string(line) + ": expected " +
                   testing::PrintToString(more ? left : "(end)") + ", written " +
                   testing::PrintToString(moreActual ? right : "(end)");
        }
    }
}

// One book of the examples or of tests/data/vcards, whose first user entry with an address
// gets a new one: the book written back is pinned byte for byte by its reference file in
// tests/data/round-trip, which differs from the book read in that one line alone (its ending,
// folding and form kept); the system book is not written.
class RoundTrip : public AccountFolder, public testing::WithParamInterface<std::string> {};

TEST_P(RoundTrip, changes_only_the_changed_line) {
    CopyExamples();
    const std::string name = GetParam();
    const std::filesystem::path fixture = ORVANTIS_TEST_DATA "/vcards/" + name;
    if (std::filesystem::exists(fixture)) std::filesystem::copy(fixture, Folder());
    const std::string system = Read(".system.vcf");
    {
        auto session = CreateSession("local:" + Folder().string());
        session->Login();
        const auto books = session->RootAccount()->AddressBooks();
        for (int b = 2; b <= books->Count(); ++b) {
            auto book = books->Item(b);
            if (book->Name() + ".vcf" != name) continue;
            auto entries = book->AddressBookEntries();
            for (int p = 1; p <= entries->Count(); ++p) {
                auto entry = entries->Item(p);
                if (entry->Kind() == EntryKind::User && !entry->EmailAddress().empty()) {
                    entry->SetEmailAddress("changed@new.example");
                    break;
                }
            }
        }
        session->WriteBack();
    }
    EXPECT_EQ(Read(".system.vcf"), system);
    EXPECT_EQ(FirstDifferingLine(ReadFile(ORVANTIS_TEST_DATA "/round-trip/" + name), Read(name)),
              "");
}

// A row for every reference file.
std::vector<std::string> RoundTripFiles() {
    std::vector<std::string> names;
    for (const auto& reference :
         std::filesystem::directory_iterator(ORVANTIS_TEST_DATA "/round-trip"))
        names.push_back(reference.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Books, RoundTrip, testing::ValuesIn(RoundTripFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

TEST(round_trip, every_book_has_a_reference) { EXPECT_EQ(RoundTripFiles().size(), 6u); }

}  // namespace

TEST_F(LocalService, encodings_and_dialects_are_decoded) {
    for (const auto& fixture : std::filesystem::directory_iterator(ORVANTIS_TEST_DATA "/vcards")) {
        std::filesystem::copy(fixture.path(), Folder());
    }
    auto session = Open();
    const auto books = session->RootAccount()->AddressBooks();
    std::map<std::string, std::shared_ptr<EntryCollection>> byName;
    for (int b = 2; b <= books->Count(); ++b) {
        auto book = books->Item(b);
        if (book->Name() != "missing_end") byName[book->Name()] = book->AddressBookEntries();
    }
    EXPECT_EQ(byName["version21_quoted_printable"]->Item(1)->DisplayName(),
              "J\xC3\xBCrgen M\xC3\xBCller");
    EXPECT_EQ(byName["version21_quoted_printable"]->Item(1)->EmailAddress(),
              "juergen@sales.olddomain.example");
    EXPECT_EQ(byName["version21_quoted_printable"]->Item(2)->EmailAddress(),
              "other=x@sales.olddomain.example");
    EXPECT_EQ(byName["folded_email_3_0"]->Item(1)->EmailAddress(), "split@sales.olddomain.example");
    EXPECT_EQ(byName["bom_folded_note"]->Item(1)->DisplayName(), "Bom Card");
    EXPECT_EQ(byName["no_final_newline"]->Item(1)->EmailAddress(), "last@sales.olddomain.example");
}

TEST_F(LocalService, new_lines_fold_at_75_octets_without_splitting_characters) {
    Write("Book.vcf", Card4("u1", "Someone", "a@x"));
    std::string longName;
    for (int i = 0; i < 60; ++i) longName += "\xC3\xA9";  // 120 bytes of é
    {
        auto session = Open();
        Entries(session)->Add(longName, "long@x", "", EntryKind::User);
        session->WriteBack();
    }
    const auto text = Read("Book.vcf");
    EXPECT_EQ(Entries(Open())->Item(2)->DisplayName(), longName);
    std::istringstream physical(text);
    for (std::string line; std::getline(physical, line);) {
        EXPECT_LE(line.size(), 76u);  // 75 octets and the CR
        const auto last = static_cast<unsigned char>(line.size() > 1 ? line[line.size() - 2] : 0);
        EXPECT_FALSE(last >= 0xC0) << "line ends inside a character: " << line;
    }
}

TEST_F(LocalService, group_members_snapshot_and_references) {
    Write("Book.vcf", Card4("urn:uuid:AAAA", "Ann", "ann@x") + Card4("bbbb", "Bo", "bo@x") +
                          "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g1\r\nKIND:group\r\nFN:Team\r\n"
                          "MEMBER:urn:uuid:aaaa\r\nMEMBER:urn:uuid:BBBB\r\nMEMBER;CN=\"Cy: "
                          "Lee\":mailto:cy%40x\r\n"
                          "MEMBER:mailto:dee@x?subject=hi\r\nMEMBER:urn:uuid:other-book\r\nMEMBER:"
                          "urn:uuid:nowhere\r\nEND:VCARD\r\n");
    Write("Other.vcf", Card4("urn:uuid:other-book", "Far Away", "far@x"));
    auto session = Open();
    auto entries = Entries(session, 2);
    auto group = entries->Item(3);
    ASSERT_EQ(group->Kind(), EntryKind::Group);
    auto members = group->Members();
    ASSERT_EQ(members->Count(), 6);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Ann", "ann@x"},   {"Bo", "bo@x"},        {"Cy: Lee", "cy@x"},
        {"dee@x", "dee@x"}, {"Far Away", "far@x"}, {"urn:uuid:nowhere", ""}};
    // Only references to entries of the group's own book give their entry.
    const std::vector<std::string> referenced{"Ann", "Bo", "", "", "", ""};
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(members->Item(j)->DisplayName(), expected[j - 1].first);
        EXPECT_EQ(members->Item(j)->EmailAddress(), expected[j - 1].second);
        const auto entry = members->Item(j)->ReferencedEntry();
        EXPECT_EQ(entry ? entry->DisplayName() : "", referenced[j - 1]);
    }
    const auto ann = members->Item(1);
    ann->Delete();
    EXPECT_THROW(members->Item(1)->Delete(), ServiceError);
    group->Members()->Add(entries->Item(2));  // Bo again, last
    EXPECT_EQ(members->Count(), 6);           // the snapshot keeps its numbering
    EXPECT_EQ(members->Item(2)->DisplayName(), "Bo");
    members->Replace(1, entries->Item(2));  // Bo in the place Ann's line left
    EXPECT_EQ(ann->DisplayName(), "Bo");    // the member's handles see it repointed
    // A fresh collection of the group, where the member was replaced since, cannot replace it.
    const auto fresh = group->Members();
    ASSERT_EQ(fresh->Count(), 7);
    EXPECT_EQ(fresh->Item(1)->DisplayName(), "Bo");
    EXPECT_EQ(fresh->Item(2)->DisplayName(), "Bo");
    EXPECT_EQ(fresh->Item(7)->DisplayName(), "Bo");
    members->Replace(1, entries->Item(1));
    EXPECT_THROW(fresh->Replace(1, entries->Item(1)), ServiceError);
    EXPECT_EQ(group->Members()->Item(1)->DisplayName(), "Ann");
    entries->Item(1)->Delete();
    EXPECT_EQ(group->Members()->Item(1)->ReferencedEntry(), nullptr);
}

// Of cards that share a UID, the first in the file is the one members refer to, whether the
// others follow at once or further on.
TEST_F(LocalService, a_shared_uid_refers_to_the_first_card_with_it) {
    std::string book = Card4("urn:uuid:dup-1", "Alpha", "") + Card4("dup-2", "Beta", "") +
                       Card4("urn:uuid:DUP-2", "Gamma", "");
    for (int i = 0; i < 12; ++i) book += Card4("filler-" + std::to_string(i), "Filler", "");
    book += Card4("DUP-1", "Omega", "") +
            "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g1\r\nKIND:group\r\nFN:Team\r\n"
            "MEMBER:urn:uuid:dup-1\r\nMEMBER:urn:uuid:dup-2\r\nEND:VCARD\r\n";
    Write("Book.vcf", book);
    auto session = Open();
    auto entries = Entries(session);
    auto group = entries->Item(entries->Count());  // Team, last by name
    ASSERT_EQ(group->DisplayName(), "Team");
    auto members = group->Members();
    EXPECT_EQ(members->Item(1)->DisplayName(), "Alpha");
    EXPECT_EQ(members->Item(2)->DisplayName(), "Beta");
    // Once the first is deleted, the next card with the UID is the one, as in the file.
    entries->Item(1)->Delete();  // Alpha
    EXPECT_EQ(group->Members()->Item(1)->DisplayName(), "Omega");
}

// A member finds its card by the UID's value, also when the UID line is folded and comes
// before VERSION.
TEST_F(LocalService, members_find_cards_by_the_decoded_uid) {
    Write("Book.vcf",
          "BEGIN:VCARD\r\nUID:urn:uuid:fold\r\n ed-uid\r\nVERSION:4.0\r\nFN:Folded\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g1\r\nKIND:group\r\nFN:Team\r\n"
          "MEMBER:urn:uuid:FOLDED-UID\r\nEND:VCARD\r\n");
    auto session = Open();
    auto group = Entries(session)->Item(2);
    ASSERT_EQ(group->Kind(), EntryKind::Group);
    EXPECT_EQ(group->Members()->Item(1)->DisplayName(), "Folded");
}

TEST_F(LocalService, adding_a_member_gives_the_entry_a_uid_in_the_groups_dialect) {
    Write("Book.vcf",
          "BEGIN:VCARD\nVERSION:3.0\nFN:No Uid\nN:Uid;No;;;\nEMAIL:n@x\nEND:VCARD\n"
          "BEGIN:VCARD\nVERSION:3.0\nFN:Club\nN:;;;;\nX-ADDRESSBOOKSERVER-KIND:group\nEND:VCARD\n");
    {
        auto session = Open();
        auto entries = Entries(session);
        auto club = entries->Item(1);
        ASSERT_EQ(club->Kind(), EntryKind::Group);
        club->Members()->Add(entries->Item(2));
        EXPECT_EQ(club->Members()->Item(1)->DisplayName(), "No Uid");
        club->Members()->Add(entries->Add("New Person", "new@x", "", EntryKind::User));
        // The new card is found by the UID it was given, before and after writing back.
        EXPECT_EQ(club->Members()->Item(2)->EmailAddress(), "new@x");
        session->WriteBack();
    }
    const auto text = Read("Book.vcf");
    EXPECT_THAT(text, testing::ContainsRegex("\nUID:urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-["
                                             "89ab][0-9a-f]{3}-[0-9a-f]{12}\n"));
    EXPECT_THAT(text, HasSubstr("\nX-ADDRESSBOOKSERVER-MEMBER:urn:uuid:"));
    EXPECT_THAT(text, HasSubstr("VERSION:3.0\nN:New Person;;;;\nFN:New Person\n"));
    // One UID each for the card that had none and the new card, which a member reuses.
    EXPECT_EQ(Occurrences(text, "\nUID:"), 2);
    EXPECT_EQ(text.find('\r'), std::string::npos);  // the book's own line ending
    auto reopened = Entries(Open());
    EXPECT_EQ(reopened->Item(1)->Members()->Item(1)->EmailAddress(), "n@x");
    EXPECT_EQ(reopened->Item(1)->Members()->Item(2)->EmailAddress(), "new@x");
}

// Exports put together give a book of mixed line endings: every line written into a card
// (a new address, folded or not, a new UID, a new member) ends as that card's lines do.
TEST_F(LocalService, lines_written_into_a_card_keep_its_line_ending) {
    const std::string longUser(80, 'u');
    Write("Book.vcf",
          "BEGIN:VCARD\nVERSION:3.0\nFN:Lf\nEMAIL:lf@x\nEND:VCARD\n"
          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Crlf\r\nEMAIL:crlf@x\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Crlf No Mail\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Crlf Team\r\nKIND:group\r\nEND:VCARD\r\n");
    {
        auto session = Open();
        auto entries = Entries(session);
        ASSERT_EQ(Names(*entries),
                  (std::vector<std::string>{"Crlf", "Crlf No Mail", "Crlf Team", "Lf"}));
        entries->Item(1)->SetEmailAddress(longUser + "@x");
        entries->Item(2)->SetEmailAddress("new@x");
        entries->Item(3)->Members()->Add(entries->Item(1));
        entries->Item(4)->SetEmailAddress("lf.new@x");
        session->WriteBack();
    }
    const auto text = Read("Book.vcf");
    const std::string lfEnd = "END:VCARD\n";
    const auto split = text.find(lfEnd);
    ASSERT_NE(split, std::string::npos);
    const std::string lfCard = text.substr(0, split + lfEnd.size());
    const std::string crlfCards = text.substr(split + lfEnd.size());
    EXPECT_EQ(lfCard.find('\r'), std::string::npos);
    EXPECT_THAT(lfCard, HasSubstr("\nEMAIL:lf.new@x\n"));
    // In the CRLF cards every line feed follows a carriage return, folds included.
    EXPECT_EQ(std::count(crlfCards.begin(), crlfCards.end(), '\n'),
              std::count(crlfCards.begin(), crlfCards.end(), '\r'));
    EXPECT_EQ(crlfCards.find("\r\r"), std::string::npos);
    for (const char* piece : {"\r\n ", "\r\nEMAIL;TYPE=INTERNET:new@x\r\n",
                              "\r\nUID:urn:uuid:", "\r\nMEMBER:urn:uuid:"}) {
        EXPECT_THAT(crlfCards, HasSubstr(piece));
    }
    auto reopened = Entries(Open());
    EXPECT_EQ(reopened->Item(1)->EmailAddress(), longUser + "@x");
    EXPECT_EQ(reopened->Item(3)->Members()->Item(1)->DisplayName(), "Crlf");
}

// A book whose lines end with a lone CR (old Mac files) is read like any other, and a changed
// line keeps that ending.
TEST_F(LocalService, a_book_with_cr_line_ends_is_read_and_keeps_them) {
    const std::string before =
        "BEGIN:VCARD\rVERSION:3.0\rUID:u1\rFN:Mac\rEMAIL:mac@old.example\rNOTE:folded\r  note\r"
        "END:VCARD\rBEGIN:VCARD\rVERSION:3.0\rFN:Team\rX-ADDRESSBOOKSERVER-KIND:group\r"
        "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:u1\rEND:VCARD\r";
    Write("Mac.vcf", before);
    ChangeAndWriteBack([&](EntryCollection& entries) {
        ASSERT_EQ(Names(entries), (std::vector<std::string>{"Mac", "Team"}));
        EXPECT_EQ(entries.Item(1)->EmailAddress(), "mac@old.example");
        EXPECT_EQ(entries.Item(2)->Members()->Item(1)->DisplayName(), "Mac");
        entries.Item(1)->SetEmailAddress("mac@new.example");
    });
    std::string expected = before;
    expected.replace(expected.find("EMAIL:mac@old.example"), 21, "EMAIL:mac@new.example");
    EXPECT_EQ(Read("Mac.vcf"), expected);
}

// A card without FN (vCard 2.1 does not require it) is shown by the given and family name of
// its N, else by its ORG, else by its address. The name is written as FN only into a card
// that changes anyway, so that it reads back by the name it was shown under; a card shown by
// its address is written with its new address as its name, not the one it moved away from.
TEST_F(LocalService, cards_without_fn_are_named_from_n_org_or_the_address) {
    const std::string before =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann;;Dr.;\r\nEMAIL:ann@x\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nORG:;Sales\\, West;Desk\r\nEMAIL:s@x\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng\\;Cy;;;;\r\nEMAIL:ng@x\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:jim@x\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo\r\nN:Other;Name;;;\r\nEMAIL:bo@x\r\nEND:VCARD\r\n";
    Write("Book.vcf", before);
    ChangeAndWriteBack([&](EntryCollection& entries) {
        EXPECT_EQ(Names(entries),
                  (std::vector<std::string>{"Ann Lee", "Bo", "jim@x", "Ng;Cy", "Sales, West"}));
        entries.Item(3)->SetEmailAddress("james@x");
    });
    std::string expected = before;
    expected.replace(expected.find("EMAIL:jim@x"), 11, "EMAIL:james@x\r\nFN:james@x");
    EXPECT_EQ(Read("Book.vcf"), expected);
    auto session = Open();
    EXPECT_EQ(Entries(session)->Item(3)->DisplayName(), "james@x");
}

// A new user card follows the version of the book's first card: 3.0 and 2.1 add the N that
// they require, 2.1 declares a name that is not ASCII and escapes nothing.
TEST_F(LocalService, new_user_cards_follow_the_books_version) {
    struct Case {
        const char* version;
        const char* name;
        const char* expected;  // the new card
    };
    const Case cases[] = {
        {"4.0", "Lee, Ann; Sr.",
         "BEGIN:VCARD\nVERSION:4.0\nFN:Lee\\, Ann\\; "
         "Sr.\nUID:urn:uuid:00000000-0000-4000-8000-000000000001\nEMAIL:l@x\nEND:VCARD\n"},
        {"3.0", "Lee, Ann",
         "BEGIN:VCARD\nVERSION:3.0\nN:Lee\\, Ann;;;;\nFN:Lee\\, "
         "Ann\nUID:urn:uuid:00000000-0000-4000-8000-000000000001\n"
         "EMAIL;TYPE=INTERNET:l@x\nEND:VCARD\n"},
        {"2.1", "J\xC3\xBCrgen, Ann",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8:J\xC3\xBCrgen, Ann;;;;\n"
         "FN;CHARSET=UTF-8:J\xC3\xBCrgen, "
         "Ann\nUID:urn:uuid:00000000-0000-4000-8000-000000000001\nEMAIL;INTERNET:l@x\nEND:VCARD\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string first =
            std::string("BEGIN:VCARD\nVERSION:") + c.version + "\nFN:A\nEND:VCARD\n";
        Write("Book.vcf", first);
        {
            const vcard_book::CountedUuids uuids;
            auto session = Open();
            (void)Entries(session)->Add(c.name, "l@x", "", EntryKind::User);
            session->WriteBack();
        }
        EXPECT_EQ(Read("Book.vcf").substr(first.size()), c.expected);
    }
}

TEST_F(LocalService, system_book_is_read_only) {
    Write(".system.vcf", Card4("s1", "Help", "help@x"));
    const std::string before = Read(".system.vcf");
    auto session = Open();
    auto system = Entries(session, 1);
    ASSERT_EQ(system->Count(), 1);
    EXPECT_THROW(system->Item(1)->SetEmailAddress("x@y"), ServiceError);
    EXPECT_THROW(system->Item(1)->Delete(), ServiceError);
    EXPECT_THROW((void)system->Add("A", "a@x", "", EntryKind::User), ServiceError);
    session->WriteBack();
    EXPECT_EQ(Read(".system.vcf"), before);
}

TEST_F(LocalService, changes_not_written_back_are_discarded) {
    Write("Book.vcf", Card4("u1", "Ann", "a@x"));
    const std::string before = Read("Book.vcf");
    Entries(Open())->Item(1)->SetEmailAddress("b@x");
    EXPECT_EQ(Read("Book.vcf"), before);
}

// Each write of a book keeps what the book held before it: as read, then as last written.
TEST_F(LocalService, unchanged_books_are_never_rewritten_and_each_write_is_backed_up) {
    Write("Same.vcf", Card4("u1", "Same", "s@x"));
    Write("Changed.vcf", Card4("u2", "Changed", "c@x"));
    const auto sameStamp = std::filesystem::last_write_time(Folder() / "Same.vcf");
    const std::string original = Read("Changed.vcf");
    auto session = Open();
    const auto books = session->RootAccount()->AddressBooks();
    (void)books->Item(3)->AddressBookEntries()->Item(1)->EmailAddress();
    auto changed = books->Item(2)->AddressBookEntries()->Item(1);
    changed->SetEmailAddress("first@x");
    session->WriteBack();
    changed->SetEmailAddress("second@x");
    session->WriteBack();
    EXPECT_EQ(std::filesystem::last_write_time(Folder() / "Same.vcf"), sameStamp);
    std::vector<std::filesystem::path> backups;
    for (const auto& file : std::filesystem::directory_iterator(Folder() / ".backup"))
        backups.push_back(file.path());
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(ReadFile(Folder() / ".backup" / (std::string("Changed-") + kStamp + ".vcf")),
              original);
    EXPECT_THAT(ReadFile(Folder() / ".backup" / (std::string("Changed-") + kStamp + "-1.vcf")),
                HasSubstr("EMAIL:first@x"));
    const auto written = session->WrittenBooks();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].file, (Folder() / "Changed.vcf").string());
    EXPECT_EQ(written[0].backup,
              (Folder() / ".backup" / (std::string("Changed-") + kStamp + "-1.vcf")).string());
    EXPECT_EQ(written[0].checksum, FileChecksum(Folder() / "Changed.vcf"));
    EXPECT_THAT(Read("Changed.vcf"), HasSubstr("EMAIL:second@x"));
    // Back to the bytes first read: the file holds others now, so it is written.
    changed->SetEmailAddress("c@x");
    session->WriteBack();
    EXPECT_EQ(Read("Changed.vcf"), original);
}

// A book saved as UTF-16, with its mark or without (recognised by its zero bytes), is read as
// its text, and written back in the same form: every byte outside the changed line as it was.
TEST_F(LocalService, utf16_books_are_read_and_written_in_their_own_encoding) {
    const std::string before = Card4("u1", "Zoë", "zoe@old.example") + Card4("u2", "Ω 𝄞", "o@x");
    const std::string after = Card4("u1", "Zoë", "zoe@new.example") + Card4("u2", "Ω 𝄞", "o@x");
    for (const auto order : {Utf16Order::LittleEndian, Utf16Order::BigEndian}) {
        for (const bool marked : {true, false}) {
            SCOPED_TRACE(std::string(order == Utf16Order::LittleEndian ? "LE" : "BE") +
                         (marked ? " marked" : " unmarked"));
            const Utf16Form form{order, marked};
            std::filesystem::remove_all(Folder() / ".backup");
            Write("Wide.vcf", Utf16FromUtf8(before, form));
            const std::string original = Read("Wide.vcf");
            ChangeAndWriteBack([](EntryCollection& entries) {
                ASSERT_EQ(entries.Item(2)->DisplayName(), "Ω 𝄞");
                entries.Item(1)->SetEmailAddress("zoe@new.example");
            });
            EXPECT_EQ(Read("Wide.vcf"), Utf16FromUtf8(after, form));
            EXPECT_EQ(ReadFile(Folder() / ".backup" / (std::string("Wide-") + kStamp + ".vcf")),
                      original);
        }
    }
    // Text that is not UTF-16 behind the mark is not guessed at: the book is not opened.
    Write("Wide.vcf", std::string("\xFF\xFE\x00\xD8 \x00", 6));
    auto session = Open();
    EXPECT_THAT([&] { (void)Entries(session)->Count(); },
                testing::ThrowsMessage<ServiceError>(HasSubstr("is not valid UTF-16")));
}

// Changes that cancel out before the book is written (a member removed and added again, an
// address changed and changed back) leave the file untouched: no write, no backup.
TEST_F(LocalService, a_book_whose_changes_cancel_out_is_not_rewritten) {
    Write("Book.vcf", Card4("urn:uuid:a1", "Ann", "a@x") +
                          "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g1\r\nKIND:group\r\nFN:Team\r\n"
                          "MEMBER:urn:uuid:a1\r\nEND:VCARD\r\n");
    const auto stamp = std::filesystem::last_write_time(Folder() / "Book.vcf");
    auto session = Open();
    auto entries = Entries(session);
    auto ann = entries->Item(1);
    ann->SetEmailAddress("other@x");
    ann->SetEmailAddress("a@x");
    auto group = entries->Item(2);
    group->Members()->Item(1)->Delete();
    group->Members()->Add(ann);
    session->WriteBack();
    EXPECT_EQ(std::filesystem::last_write_time(Folder() / "Book.vcf"), stamp);
    EXPECT_FALSE(std::filesystem::exists(Folder() / ".backup"));
    // A change that stays is written.
    ann->SetEmailAddress("new@x");
    session->WriteBack();
    EXPECT_THAT(Read("Book.vcf"), HasSubstr("EMAIL:new@x\r\nEND:VCARD\r\nBEGIN:VCARD"));
    EXPECT_TRUE(std::filesystem::exists(Folder() / ".backup"));
}

TEST_F(LocalService, a_symlinked_book_is_written_where_it_points) {
    std::filesystem::create_directories(Folder() / "elsewhere");
    const auto real = Folder() / "elsewhere" / "Real.vcf";
    const std::string original = Card4("u1", "Ann", "a@x");
    std::ofstream(real, std::ios::binary) << original;
    std::filesystem::create_symlink(real, Folder() / "Linked.vcf");
    auto session = Open();
    Entries(session)->Item(1)->SetEmailAddress("b@x");
    session->WriteBack();
    EXPECT_TRUE(std::filesystem::is_symlink(Folder() / "Linked.vcf"));
    EXPECT_THAT(ReadFile(real), HasSubstr("EMAIL:b@x"));
    const auto backup = std::filesystem::directory_iterator(Folder() / ".backup")->path();
    EXPECT_FALSE(std::filesystem::is_symlink(backup));
    EXPECT_EQ(ReadFile(backup), original);
}

TEST_F(LocalService, a_book_changed_on_disk_is_not_overwritten) {
    Write("Book.vcf", Card4("u1", "Ann", "a@x"));
    auto session = Open();
    auto entry = Entries(session)->Item(1);
    entry->SetEmailAddress("mine@x");
    const std::string theirs = Card4("u1", "Ann", "theirs@x");
    Write("Book.vcf", theirs);
    try {
        session->WriteBack();
        FAIL() << "no error";
    } catch (const ServiceError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Book.vcf changed on disk"));
        EXPECT_THAT(error.what(),
                    HasSubstr("the changes were saved to " +
                              (Folder() / (std::string("Book.vcf.unsaved-") + kStamp)).string()));
    }
    EXPECT_EQ(Read("Book.vcf"), theirs);
    EXPECT_THAT(Read(std::string("Book.vcf.unsaved-") + kStamp), HasSubstr("EMAIL:mine@x"));
}

namespace {

// The files of folder whose names start with prefix.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> files;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().filename().string().starts_with(prefix)) files.push_back(file.path());
    }
    return files;
}

}  // namespace

// Another program writes to the book in the moment between the last check and the swap, in
// place or by replacing the file: its version is kept whole beside the book, the backup still
// holds the bytes as first read, and the write back fails naming both.
TEST_F(LocalService, a_write_in_the_moment_before_the_swap_is_kept_as_a_conflict) {
    const std::string original = Card4("u1", "Ann", "a@x");
    const std::string added = Card4("u2", "Bo", "bo@x");
    const std::function<void(const std::filesystem::path&)> writers[] = {
        [&](const std::filesystem::path& book) { std::ofstream(book, std::ios::app) << added; },
        [&](const std::filesystem::path& book) {
            std::ofstream(book.string() + ".new") << original << added;
            std::filesystem::rename(book.string() + ".new", book);
        },
    };
    for (const auto& writer : writers) {
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        Write("Book.vcf", original);
        auto session =
            local::CreateLocalSession(Folder(), false, SessionOptions::kDefaultKeepBackups, writer);
        session->Login();
        Entries(session)->Item(1)->SetEmailAddress("mine@x");
        EXPECT_THAT([&] { session->WriteBack(); },
                    testing::ThrowsMessage<ServiceError>(testing::MatchesRegex(
                        "Another program wrote to .*/Book\\.vcf while it was written back: its "
                        "version was kept as .*/Book\\.vcf\\.conflict-20261215-101500, and the "
                        "book holds this run's changes")));
        EXPECT_EQ(FilesStartingWith(Folder(), "Book.vcf.conflict-").size(), 1u);
        EXPECT_EQ(Read(std::string("Book.vcf.conflict-") + kStamp), original + added);
        EXPECT_THAT(Read("Book.vcf"), HasSubstr("EMAIL:mine@x"));
        EXPECT_EQ(FilesStartingWith(Folder() / ".backup", "Book-").size(), 1u);
        EXPECT_EQ(Read(std::string(".backup/Book-") + kStamp + ".vcf"), original);
        EXPECT_TRUE(FilesStartingWith(Folder(), ".Book.vcf.tmp-").empty());
    }
}

// A book its owner made read-only is not written: its changes go beside it, every other book
// is written, and the error names each book that was not, and then the books that were.
TEST_F(LocalService, books_without_write_permission_are_not_written) {
    const std::string locked = Card4("u1", "Ann", "a@x");
    Write("Locked.vcf", locked);
    Write("Also Locked.vcf", locked);
    Write("Open.vcf", Card4("u2", "Bo", "b@x"));
    std::filesystem::permissions(Folder() / "Locked.vcf", std::filesystem::perms(0444));
    std::filesystem::permissions(Folder() / "Also Locked.vcf", std::filesystem::perms(0444));
    auto session = Open();
    for (int position = 2; position <= 4; ++position)
        Entries(session, position)->Item(1)->SetEmailAddress("new@x");
    EXPECT_THAT([&] { session->WriteBack(); },
                testing::ThrowsMessage<ServiceError>(testing::MatchesRegex(
                    ".*/Also Locked\\.vcf has no write permission, so it was not written; the "
                    "changes were saved to .*/Also Locked\\.vcf\\.unsaved-20261215-101500; "
                    ".*/Locked\\.vcf has no write permission, so it was not written; the "
                    "changes were saved to .*/Locked\\.vcf\\.unsaved-20261215-101500; written "
                    "back: Open")));
    EXPECT_EQ(Read("Locked.vcf"), locked);
    EXPECT_EQ(Read("Also Locked.vcf"), locked);
    EXPECT_THAT(Read("Open.vcf"), HasSubstr("EMAIL:new@x"));
    EXPECT_EQ(FilesStartingWith(Folder(), "Locked.vcf.unsaved-").size(), 1u);
    EXPECT_THAT(Read(std::string("Locked.vcf.unsaved-") + kStamp), HasSubstr("EMAIL:new@x"));
}

// Temporary files that a killed write back left are removed at the next login, but not one
// that a live process is writing.
TEST_F(LocalService, temporary_files_of_killed_runs_are_removed_at_login) {
    Write("Book.vcf", Card4("u1", "Ann", "a@x"));
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string live = std::to_string(::getppid());
    Write(".Book.vcf.tmp-" + std::to_string(gone) + "-AbC123", "half a book");
    Write(".Book.vcf.tmp-Xy9Zq1", "from a version that named no process");
    Write(".Book.vcf.tmp-" + live + "-AbC123", "being written");
    auto session = Open();
    std::vector<std::string> left;
    for (const auto& file : FilesStartingWith(Folder(), ".Book.vcf.tmp-"))
        left.push_back(file.filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{".Book.vcf.tmp-" + live + "-AbC123"}));
}

TEST_F(LocalService, unparseable_books_are_listed_but_fail_to_open) {
    std::filesystem::copy(ORVANTIS_TEST_DATA "/vcards/missing_end.vcf", Folder() / "Broken.vcf");
    Write("Stray.vcf", "BEGIN:VCARD\nFN:x\nEND:VCARD\nEND:VCARD\n");
    Write("Nested.vcf", "BEGIN:VCARD\nFN:Outer\nBEGIN:VCARD\nFN:Inner\nEND:VCARD\nEND:VCARD\n");
    const std::string before = Read("Broken.vcf");
    auto session = Open();
    const auto books = session->RootAccount()->AddressBooks();
    ASSERT_EQ(books->Count(), 4);
    EXPECT_EQ(books->Item(2)->Name(), "Broken");
    try {
        (void)books->Item(2)->AddressBookEntries();
        FAIL() << "no error";
    } catch (const ServiceError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Broken.vcf, line 1: BEGIN:VCARD without END:VCARD"));
    }
    EXPECT_THAT([&] { (void)books->Item(3)->AddressBookEntries(); },
                testing::ThrowsMessage<ServiceError>(
                    HasSubstr("Nested.vcf, line 3: BEGIN:VCARD inside a card")));
    EXPECT_THAT([&] { (void)books->Item(4)->AddressBookEntries(); },
                testing::ThrowsMessage<ServiceError>(
                    HasSubstr("Stray.vcf, line 4: END:VCARD without BEGIN")));
    session->WriteBack();
    EXPECT_EQ(Read("Broken.vcf"), before);
}

TEST_F(LocalService, an_email_line_without_a_value_is_passed_over) {
    // Found by fuzzing: writing an address used to parse such a line as a property.
    Write("Book.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Odd\nEMAIL;TYPE=INTERNET\nEND:VCARD\n");
    const std::string before = Read("Book.vcf");
    auto session = Open();
    auto entry = Entries(session)->Item(1);
    EXPECT_EQ(entry->EmailAddress(), "");
    entry->SetEmailAddress("new@x");
    session->WriteBack();
    EXPECT_EQ(Read("Book.vcf"),
              "BEGIN:VCARD\nVERSION:3.0\nFN:Odd\nEMAIL;TYPE=INTERNET\nEMAIL;TYPE=INTERNET:new@"
              "x\nEND:VCARD\n");
}

// Junk is either refused with a reading error that names the line, or read as what it holds:
// never a crash, never a silent misreading.
TEST_F(LocalService, junk_is_refused_or_read_as_it_is) {
    std::string binary;
    for (int i = 0; i < 1 << 16; ++i) binary.push_back(static_cast<char>((i * 7919) % 256));
    const std::string longLine = "BEGIN:VCARD\nFN:" + std::string(1 << 20, 'x') +
                                 "\nEMAIL;PARAM=\"unterminated:a@b\nEND:VCARD\n";
    const std::string invalid =
        "BEGIN:VCARD\nFN:\xFF\xFE\xC3\nEMAIL:\xC0\x80@x\nMEMBER:\nKIND:group\nEND:VCARD\n";
    // Found by fuzzing: a carriage return inside a property name once recursed without end.
    const std::string strayReturn = "BEGIN:VCARD\nVERSION:4.0\nF\rN:x\nEM\r\n AIL:a@b\nEND:VCARD\n";
    // The first card without its last line end, then the second.
    const std::string joined =
        Card4("u1", "Ann", "a@x").substr(0, 53) + "END:VCARD" + Card4("u2", "Bo", "b@x");
    const struct {
        const char* what;
        std::string bytes;
        std::string outcome;  // the error after the file's path, or what each entry reads as
    } cases[] = {
        {"binary", binary, ", line 1: not a vCard file (no BEGIN:VCARD)"},
        {"a note", "Call Ann back.\r\n", ", line 1: not a vCard file (no BEGIN:VCARD)"},
        {"a long line", longLine, "x... (1048576 bytes of name) <>"},
        {"invalid UTF-8", invalid, "group \xFF\xFE\xC3 <\xC0\x80@x> member "},
        // A lone CR ends a line: "F" and "N:x" are lines of their own, so the card has no FN
        // and is named by the family name in N.
        {"a stray return", strayReturn, "x <a@b>"},
        {"two files joined without a last line end", joined,
         ", line 6: text after BEGIN:VCARD or END:VCARD on its line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("Junk.vcf", c.bytes);
        auto session = Open();
        std::string outcome;
        try {
            auto entries = Entries(session);
            for (int p = 1; p <= entries->Count(); ++p) {
                auto entry = entries->Item(p);
                std::string name = entry->DisplayName();
                if (name.size() > 100) {
                    name = name.substr(0, 1) + "... (" + std::to_string(name.size()) +
                           " bytes of name)";
                }
                outcome += std::string(entry->Kind() == EntryKind::Group ? "group " : "") + name +
                           " <" + entry->EmailAddress() + ">";
                auto members = entry->Members();
                for (int j = 1; j <= members->Count(); ++j)
                    outcome += " member " + members->Item(j)->DisplayName();
            }
        } catch (const ServiceError& error) {
            outcome = error.what();
            const std::string path = (Folder() / "Junk.vcf").string();
            if (outcome.starts_with(path)) outcome.erase(0, path.size());
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST_F(LocalService, a_book_over_the_size_limit_is_listed_but_not_read) {
    Write("Huge.vcf", "BEGIN:VCARD\n");
    std::filesystem::resize_file(Folder() / "Huge.vcf", (1ull << 30) + 1);  // sparse: no disk used
    auto session = Open();
    auto book = session->RootAccount()->AddressBooks()->Item(2);
    EXPECT_EQ(book->Name(), "Huge");
    try {
        (void)book->AddressBookEntries();
        FAIL() << "a book over 1 GiB was read";
    } catch (const ServiceError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Huge.vcf"));
        EXPECT_THAT(error.what(), HasSubstr("larger than 1024 MiB"));
    }
}
