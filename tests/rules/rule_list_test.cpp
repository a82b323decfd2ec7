/*
 * Checks how the text of an instruction file becomes a list of rules, one for each section in
 * these tests, with the last section in front. Most tests go through RulesFromText, which parses
 * the text and loads a fresh list, and then look at the fields of the front rule. Others read from
 * a path, ask about key names, or free and reload one list. A rule keeps its variables in parallel
 * vectors, so an index means the same variable in each of them.
 */
#include "rules/rule_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "base/file_error.h"
#include "rewrite/instruction_file.h"
#include "rules/rule_keys.h"
#include "rules_from_text.h"

using namespace orvantis;

namespace {

// Reduces the list to its section names, front to back, so that an order can be compared in one
// step.
std::vector<std::string> SectionOrder(const RuleList& rules) {
    std::vector<std::string> order;
    for (const auto& rule : rules) order.push_back(rule.SectionName);
    return order;
}

}  // namespace

TEST(rule_list, last_section_is_tried_first) {
    EXPECT_EQ(SectionOrder(RulesFromText("[A]\n[B]\n[C]\n")),
              (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(SectionOrder(RulesFromText("[A]\n[B]\n[C]\n[D]\n")).front(), "D");
}

TEST(rule_list, worked_example) {
    const auto rules = RulesFromText(
        "[Sales moves to the new domain]\n"
        "ENDS=@sales.olddomain.example\n"
        "USER=START TO `@`\n"
        "DEPT=Dept. `@` TO `.` office\n"
        "REST=`olddomain` TO END\n"
        "EMAILADDR=%USER%newdomain%REST%\n"
        "DISPLAYNAME=%DEPT%\n");
    // ASSERT rather than EXPECT: the test must stop here if the list is empty, because front()
    // needs an element.
    ASSERT_EQ(std::distance(rules.begin(), rules.end()), 1);
    const auto& rule = rules.front();
    EXPECT_EQ(rule.MatchKind, mkEnds);
    EXPECT_EQ(rule.MatchText, "@sales.olddomain.example");
    // Loading keeps the templates as written; no %NAME% is replaced yet.
    EXPECT_EQ(rule.EmailTemplate, "%USER%newdomain%REST%");
    EXPECT_EQ(rule.DisplayNameTemplate, "%DEPT%");
    // Index 1 is DEPT in all five vectors: start "@", end ".", prefix "Dept. ", suffix " office".
    // START and END are stored as empty markers, as USER's start and REST's end show.
    EXPECT_EQ(rule.VarNames, (std::vector<std::string>{"USER", "DEPT", "REST"}));
    EXPECT_EQ(rule.VarStarts, (std::vector<std::string>{"", "@", "olddomain"}));
    EXPECT_EQ(rule.VarEnds, (std::vector<std::string>{"@", ".", ""}));
    EXPECT_EQ(rule.VarPrefixes, (std::vector<std::string>{"", "Dept. ", ""}));
    EXPECT_EQ(rule.VarSuffixes, (std::vector<std::string>{"", " office", ""}));
}

TEST(rule_list, match_key_choice) {
    struct Case {
        const char* keys;
        std::uint8_t kind;
        const char* text;
    };
    // The choice follows the fixed order STARTS, ENDS, CONTAINS and not the order in the file: the
    // last of them with a value wins. So CONTAINS=c beats a STARTS=s written after it, while an
    // empty CONTAINS= leaves STARTS=s in force.
    const Case cases[] = {
        {"CONTAINS=c\nSTARTS=s\n", mkContains, "c"}, {"STARTS=s\nCONTAINS=\n", mkStarts, "s"},
        {"STARTS=\nENDS=e\n", mkEnds, "e"},          {"ends=e\nStarts=s\n", mkEnds, "e"},
        {"EMAILADDR=x\n", mkContains, ""},  // no match key: fits no address
    };
    for (const auto& c : cases) {
        const auto rules = RulesFromText(std::string("[S]\n") + c.keys);
        EXPECT_EQ(rules.front().MatchKind, c.kind) << c.keys;
        EXPECT_EQ(rules.front().MatchText, c.text) << c.keys;
    }
}

TEST(rule_list, fixed_keys_in_any_case_are_never_variables) {
    const auto rules =
        RulesFromText("[S]\nEmailaddr=e\ndisplayname=d\nA=START TO `@`\nstarts=x\n*B=`@` TO END\n");
    const auto& rule = rules.front();
    EXPECT_EQ(rule.EmailTemplate, "e");
    EXPECT_EQ(rule.DisplayNameTemplate, "d");
    EXPECT_EQ(rule.VarNames, (std::vector<std::string>{"A", "*B"}));
    // Five keys give two variables, and the marker and suffix vectors must grow by the same two to
    // stay in step with the names.
    EXPECT_EQ(rule.VarStarts.size(), 2u);
    EXPECT_EQ(rule.VarSuffixes.size(), 2u);
}

TEST(rule_list, empty_sections_and_files) {
    const auto rules = RulesFromText("[Empty]\n");
    // A heading without keys still makes a rule, whereas an empty text makes none.
    ASSERT_FALSE(rules.empty());
    EXPECT_TRUE(rules.front().VarNames.empty());
    EXPECT_EQ(rules.front().EmailTemplate, "");
    EXPECT_TRUE(RulesFromText("").empty());
}

// The file is read once, for its rules and its warnings alike; a missing file is told from one
// that is there but cannot be read, which is an error naming it, never a file without rules.
TEST(rule_list, instruction_file_missing_or_unreadable) {
    const InstructionFile missing = ReadInstructionFile("/nonexistent/ORVANTIS.SRI");
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.rules.empty());
    // A folder serves as the path that exists but cannot be read as a file.
    const auto folder = std::filesystem::temp_directory_path() / "orvantis-rules-unreadable";
    std::filesystem::create_directories(folder);
    // EXPECT lets the test go on after a failure, so the folder is still removed.
    EXPECT_THROW((void)ReadInstructionFile(folder), FileError);
    std::filesystem::remove_all(folder);
}

TEST(rule_list, reserved_keys_and_names) {
    EXPECT_TRUE(IsReservedKey("contains"));
    EXPECT_TRUE(IsReservedKey("EmailAddr"));
    // Case is ignored but blanks are not trimmed, and the start of a reserved key is not enough.
    EXPECT_FALSE(IsReservedKey(" ENDS"));
    EXPECT_FALSE(IsReservedKey("EMAIL"));
    EXPECT_EQ(MatchKeyName(mkStarts), "STARTS");
    EXPECT_EQ(MatchKeyName(mkEnds), "ENDS");
    EXPECT_EQ(MatchKeyName(mkContains), "CONTAINS");
}

TEST(rule_list, free_rules_empties_and_reloading_does_not_double) {
    RuleList rules = RulesFromText("[A]\n[B]\n");
    FreeRules(rules);
    EXPECT_TRUE(rules.empty());
    // Freeing a list that is already empty is allowed and leaves it empty.
    FreeRules(rules);
    EXPECT_TRUE(rules.empty());
    LoadRules(ProfileFile::Parse("[A]\n[B]\n"), rules);
    // With the list freed between the two loads, the result is B, A and not four rules.
    FreeRules(rules);
    LoadRules(ProfileFile::Parse("[A]\n[B]\n"), rules);
    EXPECT_EQ(SectionOrder(rules), (std::vector<std::string>{"B", "A"}));
}
