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

// A member added to a group takes the first place that a removal left empty in that group,
// else goes last; what the book does elsewhere in between does not matter. So the bytes a
// run writes do not depend on the order in which it revises its groups.
TEST(vcard_book, an_added_member_takes_the_first_empty_place_of_its_group) {
    const std::string expected =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:a\r\nFN:Ann\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:b\r\nFN:Bo\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:One\r\n"
        "MEMBER:urn:uuid:new-1\r\nMEMBER:mailto:x@old.example\r\nMEMBER:urn:uuid:new-2\r\n"
        "MEMBER:urn:uuid:new-3\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nFN:Two\r\n"
        "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:new-4\r\nEND:VCARD\r\n";
    using Step = std::function<void(VCardBook&)>;
    const Step removeOne1 = [](VCardBook& book) { Remove(book, "One", 4); };
    const Step removeOne3 = [](VCardBook& book) { Remove(book, "One", 6); };
    const Step removeTwo = [](VCardBook& book) { Remove(book, "Two", 4); };
    const auto add = [](const std::string& group, const std::string& reference) {
        return Step(
            [=](VCardBook& book) { book.AddMemberReference(Named(book, group), reference); });
    };
    const struct {
        const char* order;
        std::vector<Step> steps;
    } cases[] = {
        {"each member removed and added in turn",
         {removeOne1, add("One", "urn:uuid:new-1"), removeOne3, add("One", "urn:uuid:new-2"),
          add("One", "urn:uuid:new-3"), removeTwo, add("Two", "urn:uuid:new-4")}},
        {"all removed first, the later place first",
         {removeOne3, removeTwo, removeOne1, add("One", "urn:uuid:new-1"),
          add("Two", "urn:uuid:new-4"), add("One", "urn:uuid:new-2"),
          add("One", "urn:uuid:new-3")}},
        {"the other group between",
         {removeOne1, removeTwo, add("Two", "urn:uuid:new-4"), removeOne3,
          add("One", "urn:uuid:new-1"), add("One", "urn:uuid:new-2"),
          add("One", "urn:uuid:new-3")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        VCardBook book("Book", false, kBook, "Book.vcf");
        for (const auto& step : c.steps) step(book);
        EXPECT_EQ(book.Serialized(), expected);
    }
}

// A member added again with the reference it had takes back its line byte for byte, so that
// a run that repoints members to what they held already leaves the book as it was read.
TEST(vcard_book, a_member_added_again_takes_back_its_line) {
    const std::string folded =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:a\r\nFN:Ann\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:One\r\n"
        "MEMBER:urn:uuid:\r\n a\r\nEND:VCARD\r\n";
    VCardBook book("Book", false, folded, "Book.vcf");
    Card& group = Named(book, "One");
    ASSERT_TRUE(book.RemoveMemberLine(group, 4, group.lines[4].data()));
    EXPECT_TRUE(book.Changed());
    book.AddMemberReference(group, book.ReferenceTo(Named(book, "Ann")));
    EXPECT_TRUE(book.SerializesAsRead());
    EXPECT_EQ(book.Serialized(), folded);
}
