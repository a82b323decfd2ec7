#include "service/vcard_book/parse_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parsed_book_views.h"

using orvantis::vcard::SplitError;
using orvantis::vcard_book::ArrivalsInDisplayOrder;
using orvantis::vcard_book::Card;
using orvantis::vcard_book::CardsOf;
using orvantis::vcard_book::ParseBook;
using orvantis::vcard_book::ParsedBook;

namespace {

constexpr std::size_t kAlwaysInOnePart = std::string::npos;
constexpr std::size_t kAlwaysInTwoParts = 0;

std::string CardText(const std::string& name, const std::string& extra = "") {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nEMAIL:" + name + "@example.org\r\n" +
           extra + "END:VCARD\r\n";
}

// head + tail, padded with blank lines before and after so that the middle of the whole
// falls on the line break that ends head: the second part then starts at the first
// BEGIN:VCARD line of tail.
std::string MiddleBefore(std::string head, const std::string& tail) {
    while (head.size() + tail.size() > 2 * head.size() - 1) head.insert(0, "\r\n");
    std::string text = head + tail;
    while (text.size() < 2 * head.size() - 2) text += "\r\n";
    return text;
}

struct Parsed {
    bool ok = false;
    SplitError error{};
    ParsedBook book;
};

Parsed Parse(const std::string& text, std::size_t parallelFrom) {
    Parsed parsed;
    parsed.ok = ParseBook(text, parsed.book, parsed.error, parallelFrom);
    return parsed;
}

// The offsets of views into text, so that two parses can be compared byte for byte.
std::vector<std::size_t> Offsets(const std::string& text,
                                 const std::vector<std::string_view>& views) {
    std::vector<std::size_t> offsets;
    for (const auto view : views) {
        offsets.push_back(static_cast<std::size_t>(view.data() - text.data()));
        offsets.push_back(view.size());
    }
    return offsets;
}

// The parse in two parts (parts of them, when it succeeds) gives what the parse in one does.
void ExpectSameParse(const std::string& text, std::size_t parts) {
    Parsed one = Parse(text, kAlwaysInOnePart);
    Parsed two = Parse(text, kAlwaysInTwoParts);
    ASSERT_EQ(one.ok, two.ok);
    if (!one.ok) {
        EXPECT_EQ(one.error.lineNumber, two.error.lineNumber);
        EXPECT_STREQ(one.error.message, two.error.message);
        return;
    }
    EXPECT_EQ(two.book.parts.size(), parts);
    EXPECT_EQ(Offsets(text, one.book.gaps), Offsets(text, two.book.gaps));
    const auto expectedCards = CardsOf(one.book);
    const auto actualCards = CardsOf(two.book);
    ASSERT_EQ(expectedCards.size(), actualCards.size());
    EXPECT_EQ(ArrivalsInDisplayOrder(one.book), ArrivalsInDisplayOrder(two.book));
    for (std::size_t i = 0; i < expectedCards.size(); ++i) {
        const Card& expected = *expectedCards[i];
        const Card& actual = *actualCards[i];
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_EQ(Offsets(text, expected.lines), Offsets(text, actual.lines));
        EXPECT_EQ(expected.displayName, actual.displayName);
        EXPECT_EQ(expected.arrival, actual.arrival);
        EXPECT_EQ(expected.emailLine, actual.emailLine);
        EXPECT_EQ(expected.kind, actual.kind);
    }
}

}  // namespace

// A book read in two parts is the book read in one, whatever stands where the second part
// would start: a card boundary, a card nested in another, a line continued by a
// quoted-printable soft break, a fault on either side.
TEST(parse_book, two_parts_give_what_one_part_gives) {
    const std::string head = CardText("Ann") + "stray text between cards\r\n" + CardText("Bob");
    const struct {
        const char* what;
        std::string text;
        std::size_t parts = 2;
    } cases[] = {
        {"a card boundary", MiddleBefore(head, CardText("Cy") + "\r\n" + CardText("Di"))},
        {"a byte-order mark and blank lines",
         "\xEF\xBB\xBF" +
             MiddleBefore(head, "\r\n\r\n" + CardText("Cy") + CardText("Di") + "\r\n")},
        {"decoded names in both parts",
         MiddleBefore(CardText("Lee\\, Ann") + head, CardText("Ng\\; Cy") + CardText("Di"))},
        {"a nested card",
         MiddleBefore(head + "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Outer\r\nAGENT:\r\n",
                      CardText("Agent") + "END:VCARD\r\n" + CardText("Cy"))},
        {"a soft break before BEGIN",
         MiddleBefore(head + "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Qp\r\n"
                             "NOTE;ENCODING=QUOTED-PRINTABLE:first=\r\n",
                      "BEGIN:VCARD\r\nEND:VCARD\r\n" + CardText("Cy"))},
        {"names in both parts that fold alike",
         MiddleBefore(head + CardText("ann"), CardText("Ann") + CardText("ANN") + CardText("bob"))},
        {"several addresses to choose from",
         MiddleBefore(head,
                      CardText("Cy", "EMAIL;TYPE=pref:cy@pref.example\r\n") + CardText("Di"))},
        {"no card in the second half", MiddleBefore(head, "trailing text\r\n"), 1},
        {"a card without END in the second part",
         MiddleBefore(head, CardText("Cy") + "BEGIN:VCARD\r\nFN:Open\r\n")},
        {"an END without BEGIN in the second part",
         MiddleBefore(head, CardText("Cy") + "END:VCARD\r\n" + CardText("Di"))},
        {"a fault in the first part", MiddleBefore("END:VCARD\r\n" + head, CardText("Cy"))},
        {"LF line endings",
         MiddleBefore("BEGIN:VCARD\nFN:A\nEND:VCARD\n", "BEGIN:VCARD\nFN:B\nEND:VCARD\n")},
        {"CR line endings",
         MiddleBefore("BEGIN:VCARD\rFN:A\rEND:VCARD\r", "BEGIN:VCARD\rFN:B\rEND:VCARD\r")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameParse(c.text, c.parts);
    }
}

TEST(parse_book, a_fault_in_the_second_part_is_reported_at_its_line_in_the_book) {
    const std::string head = CardText("Ann") + CardText("Bob");
    const Parsed parsed =
        Parse(MiddleBefore(head, CardText("Cy") + "BEGIN:VCARD\r\nFN:Open\r\n"), kAlwaysInTwoParts);
    ASSERT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error.lineNumber, 16u);  // 5 lines a card, then the open card's BEGIN
    EXPECT_STREQ(parsed.error.message, "BEGIN:VCARD without END:VCARD");
}
