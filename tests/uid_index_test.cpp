#include "service/local/uid_index.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <string>

using orvantis::local::Card;
using orvantis::local::UidIndex;
using orvantis::local::UidKeyHash;

// Random inserts, duplicate keys and erases against a map, on keys from a small set so that
// probe runs are long and erasing from the middle of a run is common.
TEST(uid_index, agrees_with_a_map) {
    std::mt19937 random(11);
    std::deque<Card> cards;
    std::deque<std::string> keys;
    UidIndex index([](Card& card) { return card.uidKey; });
    std::map<std::string, Card*> reference;
    for (int step = 0; step < 20000; ++step) {
        const std::string key = "k" + std::to_string(random() % 400);
        if (random() % 3 != 0) {
            Card& card = cards.emplace_back();
            card.uidKey = keys.emplace_back(key);
            index.Insert(UidKeyHash(key), card);
            reference.try_emplace(key, &card);  // the first card of a key wins
        } else if (const auto it = reference.find(key); it != reference.end()) {
            Card other;
            index.Erase(key, other);  // not the indexed card: nothing happens
            index.Erase(key, *it->second);
            reference.erase(it);
        }
        const std::string probe = "k" + std::to_string(random() % 400);
        const auto expected = reference.find(probe);
        ASSERT_EQ(index.Find(probe), expected == reference.end() ? nullptr : expected->second)
            << "step " << step << ", key " << probe;
    }
    for (const auto& [key, card] : reference) ASSERT_EQ(index.Find(key), card) << key;
}

TEST(uid_index, hash_ignores_the_urn_prefix_and_letter_case) {
    EXPECT_EQ(UidKeyHash("urn:uuid:AbC-1"), UidKeyHash("abc-1"));
    EXPECT_EQ(UidKeyHash("URN:UUID:abc-1"), UidKeyHash("ABC-1"));
    EXPECT_NE(UidKeyHash("abc-1"), UidKeyHash("abc-2"));
    EXPECT_EQ(UidKeyHash("urn:uuid:x"), UidKeyHash(orvantis::local::UidKey("urn:uuid:X")));
}
