/*
 * Checks how a written definition is split into a start marker, an end marker, and the prefix and
 * suffix outside their backquotes. Whole definitions go through ReadDefinition, and smaller text
 * functions are checked alone. TakePrefix and TakeSuffix return the piece they cut and shorten
 * their argument in place, so the tests look at both.
 */
#include "rules/definition.h"

#include <gtest/gtest.h>

using orvantis::NormalizeDefinition;
using orvantis::ReadDefinition;
using orvantis::StripBackquotes;
using orvantis::TakePrefix;
using orvantis::TakeSuffix;

TEST(definition, reads_every_documented_definition) {
    struct Case {
        const char* written;
        const char* start;
        const char* end;
        const char* prefix;
        const char* suffix;
    };
    // The first TO splits even inside backquotes: `A TO B` TO END gives the start marker A.
    // Backquotes go only from the ends of a marker, so `x`y` gives x`y. FRIEND ends in END but is
    // no keyword and stays a start marker.
    const Case cases[] = {
        {"start  to `@`", "", "@", "", ""},
        {"`@`   to   `.`", "@", ".", "", ""},
        {"`.` TO .", ".", "", "", ""},
        {"abc TO xyz", "abc", "", "", "yz"},
        {"x TO `y`", "x", "y", "", ""},
        {"START TO @", "", "", "", "@"},
        {"START TO END", "", "", "", "END"},
        {"START", "", "", "", ""},
        {"FRIEND", "FRIEND", "", "", ""},
        {"`x`y` TO END", "x`y", "", "", ""},
        {"`a  b` TO END", "a b", "", "", ""},
        {"`A TO B` TO END", "A", "", "", ""},
        {"`abc`", "", "", "", ""},
        {"pre`x", "", "", "", "x"},
        {"`.` TO ``", ".", "", "", ""},
        {"Dept. `@` TO `.` office", "@", ".", "Dept. ", " office"},
        {"`olddomain` TO END", "olddomain", "", "", ""},
        {"", "", "", "", ""},
        {"    ", "", "", "", ""},
        {"`@` TO x", "@", "", "",
         ""},  // an end marker without backquotes loses its first character
        {"`@` TO xyz", "@", "", "", "yz"},
    };
    for (const auto& c : cases) {
        const auto d = ReadDefinition(c.written);
        EXPECT_EQ(d.startMarker, c.start) << c.written;
        EXPECT_EQ(d.endMarker, c.end) << c.written;
        EXPECT_EQ(d.prefix, c.prefix) << c.written;
        EXPECT_EQ(d.suffix, c.suffix) << c.written;
    }
}

TEST(definition, normalisation_folds_blanks_and_upper_cases_the_first_to_only) {
    EXPECT_EQ(NormalizeDefinition("  a   to  b to c  "), "a TO b to c");
    EXPECT_EQ(NormalizeDefinition("a\tto\tb"), "a\tto\tb");  // tabs are not blanks
    // Neither "to" is a separate word between blanks: one begins tomato, the other ends the text.
    EXPECT_EQ(NormalizeDefinition("tomato to"), "tomato to");
    EXPECT_EQ(NormalizeDefinition(""), "");
}

TEST(definition, text_operations) {
    EXPECT_EQ(StripBackquotes("``a`b``"), "a`b");
    EXPECT_EQ(StripBackquotes("```"), "");
    std::string text = "pre`x`";
    EXPECT_EQ(TakePrefix(text), "pre");
    EXPECT_EQ(text, "`x`");
    text = "`x";
    EXPECT_EQ(TakePrefix(text), "");
    EXPECT_EQ(text, "`x");
    text = "`x`";
    EXPECT_EQ(TakeSuffix(text), "");
    text = "plain";
    // Without a backquote the whole text is taken as the suffix.
    EXPECT_EQ(TakeSuffix(text), "plain");
    EXPECT_EQ(text, "");
}

TEST(definition, suffix_cut_at_255_bytes_leaves_the_rest_in_the_end_marker) {
    const std::string longSuffix(300, 's');
    const auto d = ReadDefinition("START TO `@`" + longSuffix);
    EXPECT_EQ(d.suffix, std::string(255, 's'));
    // 300 - 255 = 45 letters stay behind the closing backquote, which no longer ends the text and
    // so is not stripped.
    EXPECT_EQ(d.endMarker, "@`" + std::string(45, 's'));

    // A two-byte character straddling byte 255 stays whole in the text, not split.
    const auto utf8 = ReadDefinition("START TO `@`" + std::string(254, 's') + "\xC3\xA9tail");
    // 254 letters and a two-byte character make 256 bytes, one over the limit, so the cut falls
    // back to 254.
    EXPECT_EQ(utf8.suffix, std::string(254, 's'));
    EXPECT_EQ(utf8.endMarker, "@`\xC3\xA9tail");
}
