/*
 * Runs one set of expectations against each backend that a test program instantiates. A test
 * builds vCard text with the small helpers, passes it to the fixture's Open as a map of books, and
 * checks what the session shows through its collections. Positions count from 1 and follow the
 * display order, so most checks depend on how the chosen names sort. The tests about stored
 * results write back, let the session go out of scope, and read again through the backend's
 * Reopen.
 */
#include "conformance/conformance_suite.h"

#include <gmock/gmock.h>

#include "service/service_error.h"

namespace orvantis::conformance {

namespace {

// Values go into the card as they are, so a caller must already have escaped them for vCard. An
// empty email leaves out the EMAIL line altogether, and extra must hold whole lines, each with its
// own CRLF, because END:VCARD follows it directly.
std::string Card(const std::string& uid, const std::string& name, const std::string& email,
                 const std::string& extra = "") {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\n" +
           (email.empty() ? "" : "EMAIL:" + email + "\r\n") + extra + "END:VCARD\r\n";
}

// Members are written as urn:uuid: references while the cards carry the bare UID, so "aaaa" here
// refers to the card with UID:aaaa. The order of memberUids is the order of the MEMBER lines, and
// an empty list gives a group without members.
std::string GroupCard(const std::string& uid, const std::string& name,
                      const std::vector<std::string>& memberUids) {
    std::string card =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + uid + "\r\nKIND:group\r\nFN:" + name + "\r\n";
    for (const auto& member : memberUids) card += "MEMBER:urn:uuid:" + member + "\r\n";
    return card + "END:VCARD\r\n";
}

}  // namespace

// GoogleTest appends this to the name of each instantiated test, so factory names must be unique
// and hold only characters that it accepts there.
std::string BackendName(const testing::TestParamInfo<BackendFactory>& info) {
    return std::string(info.param.name);
}

TEST_P(Conformance, books_follow_the_system_book_in_name_order) {
    auto session = Open({{"b", Card("u1", "In b", "b@x")}, {"A", Card("u2", "In A", "a@x")}});
    const auto books = session->RootAccount()->AddressBooks();
    ASSERT_EQ(books->Count(), 3);
    EXPECT_EQ(books->Item(1)->Name(), "System Address Book");
    EXPECT_EQ(books->Item(2)->Name(), "A");
    EXPECT_EQ(books->Item(3)->Name(), "b");
    // Valid positions run from 1 to Count(), so with three books both 0 and 4 must throw.
    EXPECT_THROW((void)books->Item(0), ServiceError);
    EXPECT_THROW((void)books->Item(4), ServiceError);
}

// Positions follow the entries as they are now: folded name first, then bytes ("BOB" before
// "bob"), then order of arrival. The fast lookups, where a backend has them, agree.
TEST_P(Conformance, entries_are_live_in_display_order) {
    // "Alice" folds first and the other four names all fold to "bob". "BOB" leads these because
    // 'B' sorts before 'b' in bytes, and the three equal names keep card order: u1 at 3, u4 at 4
    // and g1 at 5.
    auto session = Open(
        {{"Book", Card("u1", "bob", "b@x") + Card("u2", "Alice", "a@x") + Card("u3", "BOB", "c@x") +
                      Card("u4", "bob", "d@x") + GroupCard("g1", "bob", {})}});
    auto entries = Entries(*session);
    EXPECT_EQ(Names(*entries), (std::vector<std::string>{"Alice", "BOB", "bob", "bob", "bob"}));
    EXPECT_EQ(entries->Item(3)->EmailAddress(), "b@x");
    EXPECT_EQ(entries->Item(4)->EmailAddress(), "d@x");
    EXPECT_EQ(entries->Item(5)->Kind(), EntryKind::Group);
    // The lookup compares exact bytes and gives the first match: "bob" is 3 although 4 and 5 bear
    // the same name, and "Bob" is -1 because only "BOB" and "bob" exist.
    for (const auto& [name, position] :
         std::vector<std::pair<std::string, int>>{{"bob", 3}, {"Bob", -1}, {"Alice", 1}}) {
        const auto fast = entries->PositionOfUserNamed(name);
        // An empty result means that the backend has no fast lookup, which is allowed, so only a
        // given answer is checked.
        if (fast) {
            EXPECT_EQ(*fast, position) << name;
        }
    }

    const auto added = entries->Add("Aaron", "aaron@x", "", EntryKind::User);
    EXPECT_EQ(entries->Count(), 6);
    EXPECT_EQ(entries->Item(1)->DisplayName(), "Aaron");
    EXPECT_EQ(entries->Item(1)->Kind(), EntryKind::User);
    EXPECT_EQ(entries->Item(1)->EmailAddress(), "aaron@x");
    if (const auto position = entries->PositionOf(*added)) {
        EXPECT_EQ(*position, 1);
    }
    // The entry is held in a variable because its handle is still needed after the deletion, to
    // ask for a position that must now be -1.
    const auto alice = entries->Item(2);
    alice->Delete();
    EXPECT_EQ(Names(*entries), (std::vector<std::string>{"Aaron", "BOB", "bob", "bob", "bob"}));
    if (const auto position = entries->PositionOf(*alice)) {
        EXPECT_EQ(*position, -1);
    }
    EXPECT_THROW((void)entries->Item(0), ServiceError);
    EXPECT_THROW((void)entries->Item(6), ServiceError);
}

// A card is a group (KIND:group, or X-ADDRESSBOOKSERVER-KIND:group in 3.0, in any case) or a
// user entry: an organisation, a location, an application and a kind of its own carry
// addresses as a person does.
TEST_P(Conformance, entry_kinds) {
    // The names start with A to H so that display order equals card order, and each kind below can
    // be matched to its card by position.
    auto session =
        Open({{"Book", Card("u1", "A person", "p@x") + GroupCard("g1", "B group", {}) +
                           Card("o1", "C org", "o@x", "KIND:org\r\n") +
                           Card("o2", "D place", "d@x", "KIND:location\r\n") +
                           Card("o3", "E app", "e@x", "KIND:application\r\n") +
                           Card("o4", "F own", "f@x", "KIND:x-robot\r\n") +
                           Card("o5", "G org", "g@x", "X-ADDRESSBOOKSERVER-KIND:org\r\n") +
                           Card("o6", "H group", "", "KIND:GROUP\r\n")}});
    auto entries = Entries(*session);
    std::vector<EntryKind> kinds;
    for (int position = 1; position <= entries->Count(); ++position)
        kinds.push_back(entries->Item(position)->Kind());
    EXPECT_EQ(kinds, (std::vector<EntryKind>{EntryKind::User, EntryKind::Group, EntryKind::User,
                                             EntryKind::User, EntryKind::User, EntryKind::User,
                                             EntryKind::User, EntryKind::Group}));
}

TEST_P(Conformance, deleted_entries_fail_cleanly) {
    auto session = Open({{"Book", Card("u1", "Gone", "g@x")}});
    // The collection is a temporary that is gone after this statement, so the entry has to stay
    // usable without it.
    auto entry = Entries(*session)->Item(1);
    entry->Delete();
    EXPECT_THROW((void)entry->DisplayName(), ServiceError);
    EXPECT_THROW(entry->SetEmailAddress("x@y"), ServiceError);
    EXPECT_THROW(entry->Delete(), ServiceError);
    EXPECT_THROW((void)entry->Members(), ServiceError);
}

// The member search's filter, (NAME MATCHES "name"), matches names ignoring case, with \" and
// \\ escaped; a search result's Count is the number found at the search.
TEST_P(Conformance, find_by_name) {
    auto session =
        Open({{"Book", Card("u1", "Ann \"The Desk\" Lee", "a@x") +
                           Card("u2", "ann \"the desk\" lee", "b@x") +
                           Card("u3", "Back\\\\slash", "c@x") + Card("u4", "Other", "d@x")}});
    auto entries = Entries(*session);
    EXPECT_EQ(entries->Find(R"((NAME MATCHES "ANN \"THE DESK\" LEE"))")->Count(), 2);
    EXPECT_EQ(entries->Find(R"((NAME MATCHES "back\\slash"))")->Item(1)->EmailAddress(), "c@x");
    const auto nobody = entries->Find(R"((NAME MATCHES "Nobody"))");
    EXPECT_EQ(nobody->Count(), 0);
    (void)entries->Add("Nobody", "n@x", "", EntryKind::User);
    // The earlier result keeps its count of 0 although a matching entry now exists; only the new
    // search below finds it.
    EXPECT_EQ(nobody->Count(), 0);
    EXPECT_EQ(entries->Find(R"((NAME MATCHES "nobody"))")->Count(), 1);
}

// A member collection is a snapshot: its numbering stays while members are removed and
// added through a fresh collection.
TEST_P(Conformance, members_are_a_snapshot) {
    auto session = Open({{"Book", Card("aaaa", "Ann", "ann@x") + Card("bbbb", "Bo", "bo@x") +
                                      GroupCard("g1", "Team", {"aaaa", "bbbb"})}});
    auto entries = Entries(*session);
    auto group = entries->Item(3);
    ASSERT_EQ(group->Kind(), EntryKind::Group);
    auto members = group->Members();
    ASSERT_EQ(members->Count(), 2);
    EXPECT_EQ(members->Item(1)->DisplayName(), "Ann");
    EXPECT_EQ(members->Item(1)->EmailAddress(), "ann@x");
    EXPECT_EQ(members->Item(2)->DisplayName(), "Bo");
    members->Item(1)->Delete();
    // Removing a member leaves its entry in the book: Ann still holds position 1, so Item(2) is
    // Bo. He is now in the group twice, and the fresh collection must show both.
    group->Members()->Add(entries->Item(2));
    EXPECT_EQ(members->Count(), 2);
    EXPECT_EQ(members->Item(2)->DisplayName(), "Bo");
    const auto fresh = group->Members();
    ASSERT_EQ(fresh->Count(), 2);
    EXPECT_EQ(fresh->Item(1)->DisplayName(), "Bo");
    EXPECT_EQ(fresh->Item(2)->DisplayName(), "Bo");
}

// A repointed member keeps its place, and the others their order, in the session and after
// write-back.
TEST_P(Conformance, a_replaced_member_keeps_its_place) {
    const auto names = [](MemberCollection& group) {
        std::vector<std::string> shown;
        for (int j = 1; j <= group.Count(); ++j) shown.push_back(group.Item(j)->DisplayName());
        return shown;
    };
    const std::vector<std::string> expected{"Ann", "Dee", "Cy"};
    {
        // The inner block ends this session before Reopen is called, as the backend requires.
        auto session = Open({{"Book", Card("aaaa", "Ann", "ann@x") + Card("bbbb", "Bo", "bo@x") +
                                          Card("cccc", "Cy", "cy@x") +
                                          GroupCard("g1", "Team", {"aaaa", "bbbb", "cccc"})}});
        auto entries = Entries(*session);
        auto members = entries->Item(4)->Members();
        ASSERT_EQ(members->Count(), 3);
        // Bo loses his place in the group but stays in the book, so adding Dee moves Team from
        // position 4 to 5.
        members->Replace(2, entries->Add("Dee", "dee@x", "", EntryKind::User));
        EXPECT_EQ(names(*entries->Item(5)->Members()), expected);  // Ann, Bo, Cy, Dee, Team
        session->WriteBack();
    }
    auto reopened = backend_->Reopen();
    auto stored = Entries(*reopened)->Item(5)->Members();
    EXPECT_EQ(names(*stored), expected);
    EXPECT_EQ(stored->Item(2)->EmailAddress(), "dee@x");
}

// What a session changed and wrote back is what the next session reads.
TEST_P(Conformance, written_back_changes_are_read_by_the_next_session) {
    {
        auto session = Open({{"Book", Card("aaaa", "Ann", "ann@x") + Card("bbbb", "Bo", "bo@x") +
                                          GroupCard("g1", "Team", {"aaaa"})}});
        auto entries = Entries(*session);
        entries->Item(1)->SetEmailAddress("ann@new");
        const auto cy = entries->Add("Cy", "cy@x", "", EntryKind::User);
        // Positions are live, so this must come before Bo is deleted, which would move Team to 3.
        entries->Item(4)->Members()->Add(cy);  // Ann, Bo, Cy, Team
        entries->Item(2)->Delete();            // Bo
        session->WriteBack();
    }
    auto session = backend_->Reopen();
    auto entries = Entries(*session);
    // This stops the test on a mismatch, since the positions used below are only meaningful for
    // exactly these three entries.
    ASSERT_EQ(Names(*entries), (std::vector<std::string>{"Ann", "Cy", "Team"}));
    EXPECT_EQ(entries->Item(1)->EmailAddress(), "ann@new");
    EXPECT_EQ(entries->Item(2)->EmailAddress(), "cy@x");
    auto members = entries->Item(3)->Members();
    ASSERT_EQ(members->Count(), 2);
    EXPECT_EQ(members->Item(1)->DisplayName(), "Ann");
    EXPECT_EQ(members->Item(2)->DisplayName(), "Cy");
}

TEST_P(Conformance, only_user_entries_can_be_added) {
    auto session = Open({{"Book", Card("u1", "Ann", "a@x")}});
    EXPECT_THROW((void)Entries(*session)->Add("Group", "g@x", "", EntryKind::Group), ServiceError);
}

}  // namespace orvantis::conformance
