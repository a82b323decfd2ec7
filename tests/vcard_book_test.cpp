#include "service/vcard_book/vcard_book.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
