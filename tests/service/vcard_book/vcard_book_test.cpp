#include "service/vcard_book/vcard_book.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "service/address_book_service.h"
#include "service/service_error.h"
#include "service/vcard_book/member_value.h"

using orvantis::vcard_book::Card;
using orvantis::vcard_book::VCardBook;

namespace {

const std::string kBook =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:a\r\nFN:Ann\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:b\r\nFN:Bo\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:One\r\n"
    "MEMBER:urn:uuid:a\r\nMEMBER:mailto:x@old.example\r\nMEMBER:urn:uuid:b\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nFN:Two\r\n"
    "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:b\r\nEND:VCARD\r\n";

// The card named name; the cards are few, so a scan does.
Card& Named(VCardBook& book, const std::string& name) {
    for (std::size_t i = 0; i < book.Count(); ++i) {
        if (book.At(i).displayName == name) return book.At(i);
    }
    throw std::runtime_error("no card " + name);
}

void Remove(VCardBook& book, const std::string& group, std::size_t index) {
    Card& card = Named(book, group);
    ASSERT_TRUE(book.RemoveMemberLine(card, index, card.lines[index].data()));
}

}  // namespace

// A replaced member line stays in its place, in the group's dialect, and no other line moves;
// an added one goes last; a removed one's place can be filled again.
TEST(vcard_book, member_lines_are_replaced_in_place_and_added_last) {
    const struct {
        const char* what;
        std::function<void(VCardBook&)> steps;
        std::string one;  // the group One's member lines, then Two's
        std::string two;
    } cases[] = {
        {"replaced",
         [](VCardBook& book) {
             Card& one = Named(book, "One");
             ASSERT_TRUE(book.ReplaceMemberLine(one, 5, one.lines[5].data(), "urn:uuid:n"));
             Card& two = Named(book, "Two");
             ASSERT_TRUE(book.ReplaceMemberLine(two, 4, two.lines[4].data(), "urn:uuid:m"));
         },
         "MEMBER:urn:uuid:a\r\nMEMBER:urn:uuid:n\r\nMEMBER:urn:uuid:b\r\n",
         "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:m\r\n"},
        {"removed, then its place filled",
         [](VCardBook& book) {
             Remove(book, "One", 4);
             Remove(book, "One", 6);
             ASSERT_TRUE(book.ReplaceMemberLine(Named(book, "One"), 6, nullptr, "urn:uuid:n"));
         },
         "MEMBER:mailto:x@old.example\r\nMEMBER:urn:uuid:n\r\n",
         "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:b\r\n"},
        {"added",
         [](VCardBook& book) {
             Remove(book, "One", 4);
             book.AddMemberReference(Named(book, "One"), "urn:uuid:n");
         },
         "MEMBER:mailto:x@old.example\r\nMEMBER:urn:uuid:b\r\nMEMBER:urn:uuid:n\r\n",
         "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:b\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VCardBook book("Book", false, kBook, "Book.vcf");
        c.steps(book);
        EXPECT_EQ(book.Serialized(),
                  "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:a\r\nFN:Ann\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:b\r\nFN:Bo\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:One\r\n" +
                      c.one +
                      "END:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nFN:Two\r\n" +
                      c.two + "END:VCARD\r\n");
    }
}

// A line that another change replaced in the meantime is not replaced again.
TEST(vcard_book, a_member_line_changed_since_is_not_replaced) {
    VCardBook book("Book", false, kBook, "Book.vcf");
    Card& one = Named(book, "One");
    const char* read = one.lines[4].data();
    ASSERT_TRUE(book.ReplaceMemberLine(one, 4, read, "urn:uuid:n"));
    EXPECT_FALSE(book.ReplaceMemberLine(one, 4, read, "urn:uuid:m"));
    EXPECT_FALSE(book.ReplaceMemberLine(one, 40, nullptr, "urn:uuid:m"));
    EXPECT_NE(book.Serialized().find("MEMBER:urn:uuid:n\r\n"), std::string::npos);
}

// A member repointed to the reference it holds keeps its line byte for byte, folded or not,
// and the book stays unchanged: a run that repoints members to what they held already leaves
// the book as it was read.
TEST(vcard_book, a_member_repointed_to_its_own_entry_keeps_its_line) {
    const std::string folded =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:a\r\nFN:Ann\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:One\r\n"
        "MEMBER:urn:uuid:\r\n a\r\nEND:VCARD\r\n";
    VCardBook book("Book", false, folded, "Book.vcf");
    Card& group = Named(book, "One");
    const auto line = book.ReplaceMemberLine(group, 4, group.lines[4].data(),
                                             book.ReferenceTo(Named(book, "Ann")));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->data(), group.lines[4].data());
    EXPECT_FALSE(book.Changed());
    EXPECT_EQ(book.Serialized(), folded);
}

// A group without FN shows a made name; replacing its member line writes that name as FN,
// which adds a line to the group: the line given back is the new member line all the same.
TEST(vcard_book, a_member_replaced_in_a_group_without_a_name) {
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:ann\r\nFN:Ann Lee\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nORG:Team\r\n"
        "MEMBER;CN=Ann Lee:mailto:ann@x.example\r\nEND:VCARD\r\n";
    VCardBook book("Contacts", false, text, "Contacts.vcf");
    Card& group = Named(book, "Team");
    const std::size_t member = 4;
    const auto replaced =
        book.ReplaceMemberLine(group, member, group.lines[member].data(), "urn:uuid:ann");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, "MEMBER:urn:uuid:ann\r\n");
    EXPECT_EQ(group.lines[member], "MEMBER:urn:uuid:ann\r\n");
    EXPECT_NE(book.Serialized().find("FN:Team\r\n"), std::string::npos);
}

// A line the run adds takes its own card's line end, also in a last card without a final one;
// a new card takes the book's most common line end, not that of its first line.
TEST(vcard_book, added_lines_end_as_their_card_does) {
    const std::string text =
        "BEGIN:VCARD\nVERSION:3.0\nFN:Lf\nEMAIL:lf@x.example\nEND:VCARD\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEMAIL:ann@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Park;Jin;;;\r\nEMAIL:jin@x.example\r\nEND:VCARD";
    VCardBook book("Contacts", false, text, "Contacts.vcf");
    book.SetEmailAddress(Named(book, "Jin Park"), "jin@y.example");
    book.AddEntry(orvantis::EntryKind::User, "New", "new@y.example");
    const std::string written = book.Serialized();
    EXPECT_NE(written.find("EMAIL:jin@y.example\r\nFN:Jin Park\r\nEND:VCARD"), std::string::npos)
        << written;
    const auto added = written.find("FN:New");
    ASSERT_NE(added, std::string::npos) << written;
    EXPECT_EQ(written.substr(added, 8), "FN:New\r\n") << written;
}

namespace {

// A book of count cards of cardSize bytes each, whose names repeat across the whole
// book: exact namesakes (short, and longer than the inline key), names that fold alike, and
// one card of kind group among the namesakes, so that order among equals is by arrival alone.
std::string BookOfNamesakes(std::size_t count, std::size_t cardSize) {
    static const char* const kNames[] = {"Same Name", "same name", "SAME NAME",
                                         "A name longer than sixteen bytes", "Zed"};
    std::string book;
    for (std::size_t i = 0; i < count; ++i) {
        std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-" + std::to_string(i) +
                           "\r\nFN:" + kNames[i % std::size(kNames)] + "\r\n" +
                           (i % 7 == 3 ? "X-ADDRESSBOOKSERVER-KIND:group\r\n" : "") + "EMAIL:c" +
                           std::to_string(i) + "@old.example\r\nNOTE:";
        constexpr std::string_view kEnd = "\r\nEND:VCARD\r\n";
        card.append(cardSize - card.size() - kEnd.size(), 'x');
        book += card;
        book += kEnd;
    }
    return book;
}

// The card's position in the file, from its UID.
std::size_t FilePosition(const Card& card) {
    return std::stoul(std::string(card.uid.substr(card.uid.find('-') + 1)));
}

}  // namespace

// However a book is read (in one piece, or in two on two threads from 1 MiB on), its model is
// the one its cards give when ordered one by one: display order by folded name, then name, then
// file position; every card found at its position, by its UID, and as the first of its name;
// and every card can be deleted, namesakes in the second half included.
TEST(vcard_book, a_large_book_is_ordered_as_its_cards_one_by_one) {
    constexpr std::size_t kCardSize = 400;
    constexpr std::size_t kCardsPerMiB = (std::size_t{1} << 20) / kCardSize;
    for (const std::size_t count :
         {std::size_t{40}, kCardsPerMiB - 2, kCardsPerMiB + 2, kCardsPerMiB * 5 / 2}) {
        SCOPED_TRACE(std::to_string(count) + " cards");
        const std::string text = BookOfNamesakes(count, kCardSize);
        VCardBook book("Contacts", false, text, "Contacts.vcf");
        ASSERT_EQ(book.Count(), count);

        std::vector<std::pair<std::string, std::size_t>> expected;  // name, file position
        for (std::size_t i = 0; i < count; ++i) {
            const Card& card = book.At(i);
            expected.emplace_back(std::string(card.displayName), FilePosition(card));
        }
        std::vector<std::pair<std::string, std::size_t>> sorted = expected;
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            const int folded = orvantis::AsciiCompareIgnoreCase(a.first, b.first);
            if (folded != 0) return folded < 0;
            if (a.first != b.first) return a.first < b.first;
            return a.second < b.second;
        });
        const auto wrong = std::mismatch(expected.begin(), expected.end(), sorted.begin());
        ASSERT_TRUE(wrong.first == expected.end())
            << "position " << wrong.first - expected.begin() + 1 << " holds card "
            << wrong.first->second << ", expected card " << wrong.second->second;

        std::map<std::string, int> firstUser;
        for (std::size_t i = 0; i < count; ++i) {
            Card& card = book.At(i);
            ASSERT_EQ(book.PositionOf(card), static_cast<int>(i + 1));
            ASSERT_EQ(book.FindByUid(card.uid, orvantis::vcard_book::UidKeyHash(card.uid)), &card);
            if (card.kind == orvantis::EntryKind::User)
                firstUser.emplace(std::string(card.displayName), i + 1);
        }
        for (const auto& [name, position] : firstUser)
            EXPECT_EQ(book.FirstUserPositionOf(name), position) << name;

        // Deleting from the end of the book's second half back to the front finds each card.
        std::vector<Card*> cards;
        for (std::size_t i = 0; i < count; ++i) cards.push_back(&book.At(i));
        std::sort(cards.begin(), cards.end(),
                  [](const Card* a, const Card* b) { return FilePosition(*a) > FilePosition(*b); });
        for (Card* card : cards) ASSERT_NO_THROW(book.Delete(*card)) << FilePosition(*card);
        EXPECT_EQ(book.Count(), 0u);
    }
}

// A card that a change left unlike its text as read gets a new REV, in UTC and in its version's
// form (basic in 4.0, extended before); a card without REV gets none, and a card whose changes
// cancel out, or that did not change, keeps its own.
TEST(vcard_book, a_changed_card_gets_a_new_rev) {
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Four\r\nREV:20200101T000000Z\r\nEMAIL:f@x\r\nEND:"
        "VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Three\r\nREV;VALUE=date-time:2020-01-01T00:00:00Z\r\n"
        "EMAIL:t@x\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Back\r\nREV:2020-01-01T00:00:00Z\r\nEMAIL:b@x\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Still\r\nREV:2020-01-01T00:00:00Z\r\nEMAIL:s@x\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:None\r\nEMAIL:n@x\r\nEND:VCARD\r\n";
    VCardBook book("Contacts", false, text, "Contacts.vcf");
    book.SetEmailAddress(Named(book, "Four"), "f@y");
    book.SetEmailAddress(Named(book, "Three"), "t@y");
    book.SetEmailAddress(Named(book, "Back"), "b@y");
    book.SetEmailAddress(Named(book, "Back"), "b@x");
    book.SetEmailAddress(Named(book, "None"), "n@y");
    book.StampRevisions();
    const std::string written = book.Serialized();
    EXPECT_THAT(written,
                testing::ContainsRegex("FN:Four\r\nREV:20[0-9]{6}T[0-9]{6}Z\r\nEMAIL:f@y"));
    EXPECT_THAT(written,
                testing::ContainsRegex("FN:Three\r\nREV;VALUE=date-time:20[0-9]{2}-[0-9]{2}-"
                                       "[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z\r\nEMAIL:t@y"));
    EXPECT_THAT(written, testing::Not(testing::HasSubstr("REV:20200101T000000Z")));
    EXPECT_THAT(written,
                testing::HasSubstr("FN:Back\r\nREV:2020-01-01T00:00:00Z\r\nEMAIL:b@x\r\n"));
    EXPECT_THAT(written,
                testing::HasSubstr("FN:Still\r\nREV:2020-01-01T00:00:00Z\r\nEMAIL:s@x\r\n"));
    EXPECT_THAT(written, testing::HasSubstr("FN:None\r\nEMAIL:n@y\r\nEND:VCARD"));
}

// A member line of a list of copied addresses refers to the card its UID parameter names, or
// is a free member, and holds the copy's name (shown without quotes) and address.
TEST(vcard_book, copied_members_are_read_with_their_name_and_address) {
    using orvantis::vcard_book::ReadMemberValue;
    const struct {
        const char* line;
        bool free;
        const char* reference;
        const char* name;
        const char* address;
    } cases[] = {
        {"EMAIL;X-EVOLUTION-DEST-CONTACT-UID=pas-id-1:Ann Lee <ann@x.example>\r\n", false,
         "pas-id-1", "Ann Lee", "ann@x.example"},
        {"EMAIL;x-evolution-dest-contact-uid=\"urn:uuid:a\":\"Doe\\, \\\"J\\\"\" <j@x.example>\r\n",
         false, "urn:uuid:a", "Doe, \"J\"", "j@x.example"},
        {"EMAIL: bo@x.example \r\n", true, "", "bo@x.example", "bo@x.example"},
        {"EMAIL;X-EVOLUTION-DEST-CONTACT-UID=:Zo <zo@x.example>\r\n", true, "", "Zo",
         "zo@x.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto member = ReadMemberValue(c.line, true);
        EXPECT_TRUE(member.copied);
        EXPECT_EQ(member.free, c.free);
        EXPECT_EQ(member.reference, c.reference);
        EXPECT_EQ(member.displayName, c.name);
        EXPECT_EQ(member.address, c.address);
    }
}

// A card shown by its address is shown by the old one while the run goes on (its place in the
// display order too), and by its new address once the book is stored, in that name's place.
TEST(vcard_book, a_card_named_by_its_address_follows_it_once_stored) {
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:aa@old.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mid\r\nEMAIL:m@x\r\nEND:VCARD\r\n";
    VCardBook book("Contacts", false, text, "Contacts.vcf");
    book.SetEmailAddress(Named(book, "aa@old.example"), "zz@new.example");
    EXPECT_EQ(book.At(0).displayName, "aa@old.example");
    book.MarkStored();
    EXPECT_EQ(book.At(0).displayName, "Mid");
    EXPECT_EQ(book.At(1).displayName, "zz@new.example");
    EXPECT_EQ(book.FirstUserPositionOf("zz@new.example"), 2);
}

// A REV line without a value (no ':') is no REV to set: it stays as it is (found by fuzzing:
// it was read as a property and crashed).
TEST(vcard_book, a_rev_line_without_a_value_is_left_alone) {
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nREV\r\nEMAIL:a@x\r\nEND:VCARD\r\n";
    VCardBook book("Contacts", false, text, "Contacts.vcf");
    book.SetEmailAddress(Named(book, "Ann"), "a@y");
    book.StampRevisions();
    EXPECT_EQ(book.Serialized(),
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nREV\r\nEMAIL:a@y\r\nEND:VCARD\r\n");
}

// A UID that a member line cannot hold (a line break decoded from "\n") is refused as a
// reference, rather than written into a line that reads back as another (found by fuzzing).
TEST(vcard_book, a_uid_no_member_line_can_hold_is_refused_as_a_reference) {
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:a\\nb\r\nFN:Ann\r\nEMAIL:a@x\r\nEND:VCARD\r\n";
    VCardBook book("Contacts", false, text, "Contacts.vcf");
    EXPECT_THROW((void)book.ReferenceTo(Named(book, "Ann")), orvantis::ServiceError);
}
