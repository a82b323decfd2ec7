#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

// Every kind of sequence at the boundaries of what is well formed: its length, and what it
// decodes to (a lone byte above the Unicode range when it is not well formed).
TEST(utf8, sequences_are_measured_and_decoded) {
    const struct {
        std::string_view bytes;
        std::size_t length;
        char32_t code;  // of the first sequence or byte
    } cases[] = {
        {"A", 1, U'A'},
        {"\x7f", 1, 0x7f},
        {"\xc2\x80", 2, 0x80},
        {"\xdf\xbf", 2, 0x7ff},
        {"\xe0\xa0\x80", 3, 0x800},
        {"\xef\xbf\xbf", 3, 0xffff},
        {"\xf0\x90\x80\x80", 4, 0x10000},
        {"\xf4\x8f\xbf\xbf", 4, 0x10ffff},
        {"\x80", 0, 0x110080},              // a continuation byte
        {"\xc1\xbf", 0, 0x1100c1},          // overlong two bytes
        {"\xe0\x9f\xbf", 0, 0x1100e0},      // overlong three bytes
        {"\xed\xa0\x80", 0, 0x1100ed},      // a surrogate
        {"\xf4\x90\x80\x80", 0, 0x1100f4},  // above U+10FFFF
        {"\xe2\x82", 0, 0x1100e2},          // cut short
        {"\xf8\x88\x80\x80\x80", 0, 0x1100f8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(orvantis::Utf8SequenceLength(c.bytes, 0), c.length);
        std::size_t pos = 0;
        EXPECT_EQ(orvantis::NextCodePoint(c.bytes, pos), c.code);
        EXPECT_EQ(pos, c.length == 0 ? 1 : c.length);
        if (c.length == 0) continue;
        std::string encoded;
        orvantis::AppendUtf8(c.code, encoded);
        EXPECT_EQ(encoded, c.bytes);
    }
}

TEST(utf8, a_cut_never_splits_a_sequence) {
    const std::string text = "a\xc3\xa9\xe2\x82\xac";  // a, é, €
    const std::size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6};
    for (std::size_t max = 0; max < std::size(expected); ++max)
        EXPECT_EQ(orvantis::Utf8CutLength(text, max), expected[max]) << max;
}
