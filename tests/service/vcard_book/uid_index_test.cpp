#include "service/vcard_book/uid_index.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using orvantis::vcard_book::Card;
using orvantis::vcard_book::UidIndex;
using orvantis::vcard_book::UidKeyHash;

namespace {

// A card read from a UID line, as a book reads it.
Card& CardWithUid(std::deque<Card>& cards, std::deque<std::string>& lines, const std::string& uid) {
    static orvantis::TextArena decoded;
    Card& card = cards.emplace_back();
    card.version = 4;
    orvantis::vcard_book::ReadUid(card, lines.emplace_back("UID:" + uid + "\r\n"), decoded);
    return card;
}

// A lookup as a member makes it, with the hash of what it names.
Card* Find(UidIndex& index, std::string_view uidOrReference) {
    return index.Find(UidKeyHash(uidOrReference), uidOrReference);
}

}  // namespace

// Random inserts, duplicate keys and erases against a map of each key's cards in the order
// they came, on keys from a small set so that probe runs are long and erasing from the middle
// of a run is common. Keys are written in both letter cases, with and without "urn:uuid:".
TEST(uid_index, agrees_with_a_map) {
    std::mt19937 random(11);
    std::deque<Card> cards;
    std::deque<std::string> lines;
    UidIndex index;
    std::map<std::string, std::vector<Card*>> reference;
    const auto randomKey = [&] { return "k" + std::to_string(random() % 400); };
    const auto written = [&](const std::string& key) {
        std::string uid = random() % 2 ? "urn:uuid:" + key : key;
        if (random() % 2) uid[uid.size() - key.size()] = 'K';
        return uid;
    };
    for (int step = 0; step < 20000; ++step) {
        // Midway, a table far larger than the cards need (of huge pages) takes them over.
        if (step == 10000) index.Reserve(200000);
        const std::string key = randomKey();
        if (random() % 3 != 0) {
            index.Insert(CardWithUid(cards, lines, written(key)));
            reference[key].push_back(&cards.back());  // the first card of a key wins
        } else if (const auto it = reference.find(key); it != reference.end()) {
            index.Erase(CardWithUid(cards, lines, written(key)));  // a card never inserted
            // The indexed card or one waiting behind it.
            auto& keyCards = it->second;
            const auto erased = keyCards.begin() + static_cast<long>(random() % keyCards.size());
            index.Erase(**erased);
            keyCards.erase(erased);
            if (keyCards.empty()) reference.erase(it);
        }
        const std::string probe = randomKey();
        const auto expected = reference.find(probe);
        ASSERT_EQ(Find(index, written(probe)),
                  expected == reference.end() ? nullptr : expected->second.front())
            << "step " << step << ", key " << probe;
    }
    for (const auto& [key, keyCards] : reference)
        ASSERT_EQ(Find(index, key), keyCards.front()) << key;
}

TEST(uid_index, cards_without_a_usable_uid_are_not_indexed) {
    std::deque<Card> cards;
    std::deque<std::string> lines;
    UidIndex index;
    index.Insert(cards.emplace_back());  // no UID line
    index.Insert(CardWithUid(cards, lines, ""));
    index.Insert(CardWithUid(cards, lines, "urn:uuid:"));
    EXPECT_EQ(Find(index, ""), nullptr);
    EXPECT_EQ(Find(index, "urn:uuid:"), nullptr);
}

TEST(uid_index, hash_ignores_the_urn_prefix_and_letter_case) {
    EXPECT_EQ(UidKeyHash("urn:uuid:AbC-1"), UidKeyHash("abc-1"));
    EXPECT_EQ(UidKeyHash("URN:UUID:abc-1"), UidKeyHash("ABC-1"));
    EXPECT_NE(UidKeyHash("abc-1"), UidKeyHash("abc-2"));
}

// A card is placed by the hash it carries; two keys with one hash are told apart by the UIDs.
// The prefix is "urn:uuid:" in any letter case, and only that: nine bytes, the colon last.
TEST(uid_index, key_drops_only_a_whole_urn_prefix) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"urn:uuid:abc", "abc"},
        {"URN:Uuid:abc", "abc"},
        {"urn:uuid:", ""},
        {"urn:uuid", "urn:uuid"},
        {"urn:uuidx", "urn:uuidx"},
        {"urn-uuid:abc", "urn-uuid:abc"},
        {"urn:uuix:a", "urn:uuix:a"},
        {"", ""},
        {"abc", "abc"},
        {"urn:uu\xE9"
         "d:a",
         "urn:uu\xE9"
         "d:a"},  // a byte whose low bits are i
    };
    for (const auto& [uid, key] : cases) EXPECT_EQ(orvantis::vcard_book::UidKey(uid), key) << uid;
}

TEST(uid_index, keys_that_share_a_hash_are_told_apart_by_their_uids) {
    std::deque<Card> cards;
    std::deque<std::string> lines;
    UidIndex index;
    Card& first = CardWithUid(cards, lines, "urn:uuid:first");
    Card& second = CardWithUid(cards, lines, "urn:uuid:second");
    second.uidKeyHash = first.uidKeyHash;
    index.Insert(first);
    index.Insert(second);
    EXPECT_EQ(index.Find(first.uidKeyHash, "FIRST"), &first);
    EXPECT_EQ(index.Find(first.uidKeyHash, "second"), &second);
    EXPECT_EQ(index.Find(first.uidKeyHash, "third"), nullptr);
    index.Erase(first);
    EXPECT_EQ(index.Find(first.uidKeyHash, "second"), &second);
}
