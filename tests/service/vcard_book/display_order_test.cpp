#include "service/vcard_book/display_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>

#include "base/text.h"
#include "service/address_book_service.h"

using orvantis::EntryKind;
using orvantis::EntryKind::Group;
using orvantis::EntryKind::User;
using orvantis::vcard_book::Card;
using orvantis::vcard_book::DisplayOrder;

namespace {

// Names from a small alphabet, so that many fold alike or are equal. Half of them start with
// a stem of 14 bytes and end on either side of the 16 bytes the order keeps inline.
std::string RandomName(std::mt19937& random) {
    static const char kLetters[] = {'a', 'A', 'b', 'B', ' ', '\xC3', '\xA9', '\0'};
    std::string name = random() % 2 == 0 ? "Stem Of Names " : "";
    const int length = static_cast<int>(random() % 6);
    for (int i = 0; i < length; ++i) name.push_back(kLetters[random() % sizeof kLetters]);
    return name;
}

bool ReferenceLess(const Card* a, const Card* b) {
    const std::string foldedA = orvantis::AsciiUpperCopy(a->displayName);
    const std::string foldedB = orvantis::AsciiUpperCopy(b->displayName);
    if (foldedA != foldedB) return foldedA < foldedB;
    if (a->displayName != b->displayName) return a->displayName < b->displayName;
    return a->arrival < b->arrival;
}

// The cards of a range, read by position.
std::vector<Card*> CardsIn(DisplayOrder& order, DisplayOrder::Range range) {
    std::vector<Card*> cards;
    for (std::size_t i = 0; i < range.count; ++i) cards.push_back(order.At(range.first + i));
    return cards;
}

}  // namespace

// Thousands of inserts and erases (blocks split and empty out) against a sorted vector.
TEST(display_order, agrees_with_a_sorted_vector) {
    std::mt19937 random(7);
    std::deque<Card> cards;
    std::deque<std::string> names;  // the cards' names are views
    const auto newCard = [&] {
        Card& card = cards.emplace_back();
        card.displayName = names.emplace_back(RandomName(random));
        card.arrival = 3000 + cards.size();  // after the first runs
        return &card;
    };
    // The first cards come in two runs, as a book read on two threads gives them.
    std::vector<Card> firstRun(1700);
    std::vector<Card> secondRun(1300);
    std::vector<Card*> reference;
    for (auto* run : {&firstRun, &secondRun}) {
        for (Card& card : *run) {
            card.displayName = names.emplace_back(RandomName(random));
            card.arrival = reference.size();
            reference.push_back(&card);
        }
    }
    std::vector<DisplayOrder::SortedRun> runs;
    runs.emplace_back(firstRun);
    runs.emplace_back(secondRun);
    DisplayOrder order;
    order.Assign(std::move(runs));
    std::sort(reference.begin(), reference.end(), ReferenceLess);

    for (int step = 0; step < 6000; ++step) {
        if (random() % 3 != 0 || reference.empty()) {
            Card* card = newCard();
            order.Insert(card);
            reference.insert(
                std::upper_bound(reference.begin(), reference.end(), card, ReferenceLess), card);
            // The new card is found by its name wherever it landed, first or last in a block.
            const auto first = std::find_if(reference.begin(), reference.end(), [&](const Card* c) {
                return c->displayName == card->displayName;
            });
            ASSERT_EQ(order.FirstPositionOf(card->displayName, EntryKind::User),
                      first - reference.begin() + 1)
                << "step " << step;
            // Read from the place the lookup remembered, as a run reads the entry it found,
            // and one step on.
            const auto found = static_cast<std::size_t>(first - reference.begin());
            ASSERT_EQ(order.At(found), *first) << "step " << step;
            if (found + 1 < reference.size()) {
                ASSERT_EQ(order.At(found + 1), reference[found + 1]) << "step " << step;
            }
        } else {
            const auto victim =
                reference.begin() + static_cast<std::ptrdiff_t>(random() % reference.size());
            ASSERT_TRUE(order.Erase(*victim));
            ASSERT_FALSE(order.Erase(*victim));
            reference.erase(victim);
        }
        if (step % 20 == 0 && !reference.empty()) {
            // Exact searches right after a search ignoring case, for names that fold alike.
            const std::string known(reference[random() % reference.size()]->displayName);
            std::string lower = known;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
            for (const std::string& name : {known, orvantis::AsciiUpperCopy(known), lower}) {
                const auto exact =
                    std::find_if(reference.begin(), reference.end(),
                                 [&](const Card* card) { return card->displayName == name; });
                (void)order.NamedIgnoringCase(known);
                ASSERT_EQ(
                    order.FirstPositionOf(name, EntryKind::User),
                    exact == reference.end() ? -1 : static_cast<int>(exact - reference.begin()) + 1)
                    << "step " << step << ", " << name;
            }
        }
        if (step % 500 != 0) continue;
        ASSERT_EQ(order.Size(), reference.size());
        for (std::size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ(order.At(i), reference[i]) << i;
        for (std::size_t i = reference.size(); i-- > 0;) ASSERT_EQ(order.At(i), reference[i]) << i;
        const std::string name = RandomName(random);
        const auto exact = std::find_if(reference.begin(), reference.end(), [&](const Card* card) {
            return card->displayName == name;
        });
        EXPECT_EQ(order.FirstPositionOf(name, EntryKind::User),
                  exact == reference.end() ? -1 : static_cast<int>(exact - reference.begin()) + 1);
        std::vector<Card*> folded;
        std::copy_if(reference.begin(), reference.end(), std::back_inserter(folded),
                     [&](const Card* card) {
                         return orvantis::AsciiUpperCopy(card->displayName) ==
                                orvantis::AsciiUpperCopy(name);
                     });
        EXPECT_EQ(CardsIn(order, order.NamedIgnoringCase(name)), folded);
    }
    // Empty it entirely, then use it again.
    for (Card* card : reference) ASSERT_TRUE(order.Erase(card));
    EXPECT_EQ(order.Size(), 0u);
    EXPECT_EQ(order.FirstPositionOf("a", EntryKind::User), -1);
    Card* last = newCard();
    order.Insert(last);
    EXPECT_EQ(order.At(0), last);
}

// Cards that arrive in name order all land at the end, through block splits; each is found
// by its name at once, and the earlier ones still are, in books of hundreds of blocks.
TEST(display_order, cards_added_in_name_order_are_found) {
    std::deque<Card> cards;
    std::deque<std::string> names;
    DisplayOrder order;
    for (int i = 0; i < 20000; ++i) {
        Card& card = cards.emplace_back();
        card.displayName = names.emplace_back(
            "Name " + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i));
        card.arrival = static_cast<std::uint64_t>(i);
        order.Insert(&card);
        ASSERT_EQ(order.FirstPositionOf(card.displayName, EntryKind::User), i + 1);
        const std::string& earlier = names[static_cast<std::size_t>(i / 2)];
        ASSERT_EQ(order.NamedIgnoringCase(earlier).count, 1u) << earlier;
        ASSERT_EQ(order.FirstPositionOf(earlier, EntryKind::User), i / 2 + 1) << earlier;
    }
}

// A lookup by name and kind passes over namesakes of other kinds; a card's own position is
// found among namesakes, and a card that left the order has none.
TEST(display_order, finds_the_first_namesake_of_a_kind_and_a_card_itself) {
    std::deque<Card> cards;
    DisplayOrder order;
    const auto add = [&](const char* name, EntryKind kind) {
        Card& card = cards.emplace_back();
        card.displayName = name;
        card.kind = kind;
        card.arrival = cards.size();
        order.Insert(&card);
        return &card;
    };
    Card* ann = add("Ann", EntryKind::User);
    Card* salesGroup = add("Sales", EntryKind::Group);
    Card* secondGroup = add("Sales", EntryKind::Group);
    Card* salesUser = add("Sales", EntryKind::User);
    EXPECT_EQ(order.FirstPositionOf("Sales", EntryKind::User), 4);
    EXPECT_EQ(order.FirstPositionOf("Sales", EntryKind::Group), 2);
    EXPECT_EQ(order.FirstPositionOf("Ann", EntryKind::Group), -1);
    EXPECT_EQ(order.FirstPositionOf("sales", EntryKind::User), -1);
    EXPECT_EQ(order.PositionOf(ann), 1);
    EXPECT_EQ(order.PositionOf(secondGroup), 3);
    EXPECT_EQ(order.PositionOf(salesUser), 4);
    ASSERT_TRUE(order.Erase(salesGroup));
    EXPECT_EQ(order.PositionOf(salesGroup), -1);
    EXPECT_EQ(order.PositionOf(salesUser), 3);
    ASSERT_TRUE(order.Erase(salesUser));
    EXPECT_EQ(order.FirstPositionOf("Sales", EntryKind::User),
              -1);  // the last namesake ends the book
}
