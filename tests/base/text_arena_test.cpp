#include "base/text_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using orvantis::TextArena;

namespace {

struct Kept {
    std::string_view view;
    std::string text;
};

// Keeps count texts of varied length, some long enough to get a block of their own.
void KeepMany(TextArena& arena, std::vector<Kept>& kept, int count, char letter) {
    for (int i = 0; i < count; ++i) {
        const std::size_t length = i % 5000 == 4999 ? 700'000 : static_cast<std::size_t>(i % 300);
        std::string text = std::to_string(i) + std::string(length, letter);
        kept.push_back({arena.Keep(text), std::move(text)});
    }
}

void ExpectIntact(const std::vector<Kept>& kept) {
    for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i].view, kept[i].text) << "text " << i;
}

}  // namespace

// Texts over several blocks, long texts among them, stay where they were kept with their
// bytes, also once they are taken over by another arena and their own arena is gone.
TEST(text_arena, kept_texts_stay_intact_across_blocks_and_absorbing) {
    std::vector<Kept> kept;
    TextArena arena;
    KeepMany(arena, kept, 30000, 'a');
    {
        TextArena other;
        KeepMany(other, kept, 20000, 'b');
        arena.Absorb(std::move(other));
        std::vector<Kept> keptAfter;  // the emptied arena still works, on blocks of its own
        KeepMany(other, keptAfter, 100, 'c');
        ExpectIntact(keptAfter);
    }
    KeepMany(arena, kept, 30000, 'd');  // goes on after the absorbed blocks, not over them
    ExpectIntact(kept);
    EXPECT_EQ(arena.Keep({"ab", "", "cd"}), "abcd");
}
