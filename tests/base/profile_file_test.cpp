#include "base/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

using orvantis::ProfileFile;
using Names = std::vector<std::string>;

TEST(profile_file, sections_and_keys_in_file_order_with_case_insensitive_lookup) {
    const auto file = ProfileFile::Parse("[B]\nx=1\nY = 2 \n[a]\nk=v\n");
    EXPECT_EQ(file.SectionNames(), (Names{"B", "a"}));
    EXPECT_EQ(file.KeyNames("b"), (Names{"x", "Y"}));
    EXPECT_EQ(file.Value("b", "y"), "2");
    EXPECT_EQ(file.Value("A", "K"), "v");
    EXPECT_EQ(file.Value("A", "missing"), "");
    EXPECT_EQ(file.Value("missing", "k"), "");
    EXPECT_TRUE(file.KeyNames("missing").empty());
}

TEST(profile_file, dialect_conventions) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expectedValue;  // of [S] k
    };
    const Case cases[] = {
        {"crlf", "[S]\r\nk=v\r\n", "v"},
        {"cr only", "[S]\rk=v\r", "v"},
        {"bom", "\xEF\xBB\xBF[S]\nk=v", "v"},
        {"blanks and tabs trimmed", "  [ S ]  \n\t k \t=\t v w \t\n", "v w"},
        {"double quotes removed", "[S]\nk=\" v \"", " v "},
        {"single quotes removed", "[S]\nk='v'", "v"},
        {"unmatched quotes kept", "[S]\nk=\"v'", "\"v'"},
        {"one quote kept", "[S]\nk=\"", "\""},
        {"semicolon comment", "[S]\n;k=x\nk=v", "v"},
        {"hash comment", "[S]\n# k=x\nk=v", "v"},
        {"first of repeated keys", "[S]\nk=v\nK=w", "v"},
        {"repeated section continues", "[S]\n[T]\nk=x\n[s]\nk=v", "v"},
        {"line without equals ignored", "[S]\nk\nk=v", "v"},
        {"value keeps later equals", "[S]\nk=a=b", "a=b"},
        {"text after bracket ignored", "[S] trailing\nk=v", "v"},
        {"nul ends a line", std::string("[S]\0k=v", 7), "v"},
        {"entries before any section ignored", "k=x\n[S]\nk=v", "v"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileFile::Parse(c.bytes).Value("S", "k"), c.expectedValue) << c.name;
    }
}

// The bytes of text as UTF-16 with its byte-order mark first, as Windows editors save
// "Unicode" files.
std::string MarkedUtf16(std::u16string_view text, bool littleEndian) {
    std::string bytes;
    for (const char16_t unit : std::u16string(1, u'\xFEFF') + std::u16string(text)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// An instruction file saved as UTF-16 reads as its UTF-8 twin: characters beyond the first
// plane come from their surrogate pairs, and a surrogate without its partner is U+FFFD.
TEST(profile_file, utf16_files_read_as_their_text) {
    struct Case {
        std::u16string text;
        std::string expectedValue;  // of [S] k
    };
    const Case cases[] = {
        {u"[S]\r\nk=Caf\u00E9 \U0001F600\r\n", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {u"[S]\nk=a\xD83D-\n", "a\xEF\xBF\xBD-"},
        {u"[S]\nk=a\xDE00", "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        for (const bool littleEndian : {true, false}) {
            SCOPED_TRACE(c.expectedValue + (littleEndian ? " LE" : " BE"));
            const std::string bytes = MarkedUtf16(c.text, littleEndian);
            EXPECT_EQ(ProfileFile::Parse(bytes).Value("S", "k"), c.expectedValue);
            // A lone last byte is no character and is left out.
            EXPECT_EQ(ProfileFile::Parse(bytes + 'x').Value("S", "k"), c.expectedValue);
        }
    }
}

TEST(profile_file, repeated_and_empty_section_names) {
    const auto file = ProfileFile::Parse("[A]\n[]\nk=v\n[B]\n[a]\n");
    EXPECT_EQ(file.SectionNames(), (Names{"A", "B"}));
}

TEST(profile_file, value_cut_to_1023_bytes_never_inside_a_character) {
    const std::string exact(1023, 'x');
    EXPECT_EQ(ProfileFile::Parse("[S]\nk=" + exact + "yz").Value("S", "k"), exact);
    // "é" is two bytes; the one starting at byte 1023 would be cut in half, so it goes whole.
    const std::string almost(1022, 'x');
    EXPECT_EQ(ProfileFile::Parse("[S]\nk=" + almost + "\xC3\xA9").Value("S", "k"), almost);
    EXPECT_EQ(ProfileFile::Parse("[S]\nk=" + std::string(1021, 'x') + "\xC3\xA9").Value("S", "k"),
              std::string(1021, 'x') + "\xC3\xA9");
}

// Every section and key is read, whatever the total length of their names: a file of 3,000
// sections, and a section of 3,000 keys, each name 100 bytes long.
TEST(profile_file, every_section_and_key_is_read_however_many) {
    std::string bytes;
    std::string keys = "[S]\n";
    for (int i = 0; i < 3000; ++i) {
        const std::string name = std::to_string(10000 + i) + std::string(95, 'n');
        bytes += "[" + name + "]\nk=v\n";
        keys += name + "=v" + std::to_string(i) + "\n";
    }
    const auto names = ProfileFile::Parse(bytes).SectionNames();
    ASSERT_EQ(names.size(), 3000u);
    EXPECT_EQ(names.back(), "12999" + std::string(95, 'n'));
    const ProfileFile file = ProfileFile::Parse(keys);
    const auto keyNames = file.KeyNames("S");
    ASSERT_EQ(keyNames.size(), 3000u);
    EXPECT_EQ(file.Value("S", keyNames.back()), "v2999");
}

TEST(profile_file, unusable_files_read_as_no_sections) {
    const auto dir = std::filesystem::temp_directory_path() / "orvantis_profile_test";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ProfileFile::Load(dir / "missing.sri").SectionNames().empty());
    EXPECT_TRUE(ProfileFile::Load(dir).SectionNames().empty());  // a folder
    std::ofstream(dir / "empty.sri").close();
    EXPECT_TRUE(ProfileFile::Load(dir / "empty.sri").SectionNames().empty());
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>(i * 37 % 256));
    EXPECT_NO_THROW((void)ProfileFile::Parse(binary).SectionNames());
    std::filesystem::remove_all(dir);
}
