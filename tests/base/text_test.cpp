#include "base/text.h"

#include <gtest/gtest.h>

#include "base/checksum.h"

using orvantis::AsciiUpper;
using orvantis::AsciiUpperBytes;

namespace {

std::uint64_t UpperOneByOne(std::uint64_t word) {
    std::uint64_t upper = 0;
    for (int shift = 0; shift < 64; shift += 8) {
        const auto byte = static_cast<char>(word >> shift & 0xFF);
        upper |= std::uint64_t{static_cast<unsigned char>(AsciiUpper(byte))} << shift;
    }
    return upper;
}

}  // namespace

// Every byte value in every position of the word, beside bytes that could carry into it.
TEST(text, upper_bytes_agrees_with_upper_for_every_byte) {
    for (std::uint64_t byte = 0; byte < 256; ++byte) {
        for (const std::uint64_t neighbour : {0x00ull, 0x60ull, 0x7Aull, 0x7Bull, 0xFFull}) {
            for (int shift = 0; shift < 64; shift += 8) {
                const std::uint64_t word =
                    (neighbour * 0x0101010101010101ull & ~(0xFFull << shift)) | byte << shift;
                ASSERT_EQ(AsciiUpperBytes(word), UpperOneByOne(word))
                    << "byte " << byte << " at bit " << shift << " beside " << neighbour;
            }
        }
    }
}

// Eight bytes at a time with a short tail, into one reused buffer that must take each length.
TEST(text, assign_ascii_upper_upper_cases_a_to_z_only) {
    struct Case {
        std::string_view text;
        std::string_view upper;
    };
    const Case cases[] = {
        {"Person Number 12345 ok", "PERSON NUMBER 12345 OK"},
        {"", ""},
        {"az{`@AZ", "AZ{`@AZ"},
        {"eight by", "EIGHT BY"},
        {"J\xc3\xbcrgen M\xc3\xbcller-\xc3\x9f", "J\xc3\xbcRGEN M\xc3\xbcLLER-\xc3\x9f"},
        {"x", "X"},
    };
    std::string out = "a longer text left from before";
    for (const auto& [text, upper] : cases) {
        orvantis::AssignAsciiUpper(text, out);
        EXPECT_EQ(out, upper) << text;
        EXPECT_EQ(orvantis::AsciiUpperCopy(text), upper) << text;
    }
}

// Word-wise comparison: differences in the first word, the last whole word and a short tail,
// bytes 0x20 apart that are not letters, and bytes above ASCII.
TEST(text, equals_ignoring_case_compares_every_byte) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"urn:uuid:AB", "URN:UUID:ab", true},
        {"Person Number 12", "PERSON NUMBER 12", true},
        {"Person Number 12", "Person Number 13", false},
        {"urn:uuid:ab", "urn:uuid:ac", false},
        {"abcdefgh", "abcdefg", false},
        {"@[\\]^", "`{|}~", false},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", false},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9", true},
    };
    for (const auto& [a, b, equal] : cases) {
        EXPECT_EQ(orvantis::AsciiEqualsIgnoreCase(a, b), equal) << a << " / " << b;
        EXPECT_EQ(orvantis::AsciiEqualsIgnoreCase(b, a), equal) << b << " / " << a;
    }
}

TEST(text, blanks_are_trimmed_and_ascii_is_told) {
    const std::pair<std::string_view, std::string_view> trims[] = {
        {"", ""}, {" \t ", ""}, {"\ta b ", "a b"}, {"x", "x"}, {" \r\n", "\r\n"}};
    for (const auto& [text, trimmed] : trims) EXPECT_EQ(orvantis::TrimBlanks(text), trimmed);
    EXPECT_TRUE(orvantis::IsAscii(""));
    EXPECT_TRUE(orvantis::IsAscii("a\x7f"));
    EXPECT_FALSE(orvantis::IsAscii("a\x80"));
}

// The checksum does not depend on how the bytes come in pieces, and tells one byte changed.
TEST(checksum, pieces_do_not_matter_and_one_byte_does) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i * 37));
    orvantis::Checksum whole;
    whole.Add(bytes);
    for (const std::size_t piece : {1u, 3u, 7u, 8u, 9u, 64u}) {
        orvantis::Checksum split;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            split.Add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(split.Text(), whole.Text()) << piece;
    }
    std::string changed = bytes;
    changed[50] ^= 1;
    orvantis::Checksum other;
    other.Add(changed);
    EXPECT_NE(other.Text(), whole.Text());
    orvantis::Checksum shorter;
    shorter.Add(bytes.substr(0, 99));
    EXPECT_NE(shorter.Text(), whole.Text());
    orvantis::Checksum padded;  // a zero byte more is not the same bytes
    padded.Add(bytes + std::string(1, '\0'));
    EXPECT_NE(padded.Text(), whole.Text());
}
