#include <gtest/gtest.h>

#include "old_mail_example.h"
#include "rewrite/address_rewriter.h"
#include "rewrite/rule_selection.h"
#include "rewrite/template_expansion.h"
#include "rewrite/variable_name.h"
#include "rules_from_text.h"

using namespace orvantis;

namespace {

const std::string kOldMailRule =
    std::string(old_mail_example::kRuleWithoutDisplayName) + old_mail_example::kDisplayName;
constexpr std::string_view kAddress = old_mail_example::kAddress;

}  // namespace

TEST(rule_selection, first_fitting_rule_in_list_order) {
    // Sections in file order R3, R2, R1, so the list holds R1, R2, R3.
    const auto rules = RulesFromText("[R3]\nENDS=.EXAMPLE\n[R2]\nSTARTS=j\n[R1]\nCONTAINS=sales\n");
    const struct {
        const char* address;
        const char* section;
    } cases[] = {
        {"jobs@sales.example", "R1"}, {"JOBS@SALES.EXAMPLE", "R1"}, {"jobs@hq.example", "R2"},
        {"Info@HQ.Example", "R3"},    {"info@hq.test", nullptr},    {"", nullptr},
    };
    for (const auto& c : cases) {
        const ParseEntry* rule = SelectRule(rules, c.address);
        if (c.section == nullptr) {
            EXPECT_EQ(rule, nullptr) << c.address;
        } else {
            ASSERT_NE(rule, nullptr) << c.address;
            EXPECT_EQ(rule->SectionName, c.section) << c.address;
        }
    }
}

TEST(rule_selection, match_tests) {
    const auto make = [](std::uint8_t kind, std::string text) {
        ParseEntry rule;
        rule.MatchKind = kind;
        rule.MatchText = std::move(text);
        return rule;
    };
    EXPECT_TRUE(RuleFits(make(mkStarts, "JD"), "jdesk@hq.example"));
    EXPECT_TRUE(RuleFits(make(mkStarts, "JD"), "JDesk@hq.example"));
    EXPECT_FALSE(RuleFits(make(mkContains, "\xC3\xA9"), "x\xC3\x89y"));  // é does not fit É
    EXPECT_FALSE(RuleFits(make(mkEnds, "longer@than.address"), "a@b"));
    EXPECT_TRUE(RuleFits(make(mkEnds, "A@B.C"), "a@b.c"));
    EXPECT_TRUE(RuleFits(make(mkContains, "HQ"), "info@hq.example"));
    EXPECT_TRUE(RuleFits(make(mkStarts, ""), ""));
    EXPECT_TRUE(RuleFits(make(mkEnds, ""), ""));
    EXPECT_FALSE(RuleFits(make(mkContains, ""), ""));
    EXPECT_FALSE(RuleFits(make(mkContains, ""), "a@b"));
    EXPECT_FALSE(RuleFits(make(7, ""), "a@b"));
    // EQUALS fits the address itself, in any case, and none of its near misses.
    EXPECT_TRUE(RuleFits(make(mkEquals, "john.b@company.org"), "John.B@Company.ORG"));
    EXPECT_FALSE(RuleFits(make(mkEquals, "john.b@company.org"), "bigjohn.b@company.org"));
    EXPECT_FALSE(RuleFits(make(mkEquals, "john.b@company.org"), "john.b@company.org.uk"));
    EXPECT_FALSE(RuleFits(make(mkEquals, ""), "a@b"));
}

TEST(value_extraction, worked_example_values) {
    const auto rules = RulesFromText(kOldMailRule);
    std::vector<VarValue> values;
    ExtractValues(rules.front(), kAddress, values);
    std::vector<std::string> texts;
    for (const auto& value : values) texts.push_back(value.Text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Sales.Team@", "Sales.", "Team", "[OldMail]",
                                               "mail-OldMail.example", ""}));
}

TEST(value_extraction, edge_cases) {
    const struct {
        const char* definition;
        std::string address;
        std::string value;
    } cases[] = {
        {"START TO `s`x", "sun@a.b", "sx"},  // end marker at position 1
        {"`@` TO `.`", "a.b@c", ""},         // end marker only before the start
        {"`.` TO `.`", "a.b.c.d", "b"},      // same start and end marker
        {"`@OLDMAIL` TO END", "x@oldmail.example", ".example"},
        {"p`@` TO END", "x@", "p"},      // start marker at the very end
        {"p`@` TO `.`s", "x@.y", "ps"},  // end marker right behind the start
        {"START TO `#`x", "a@b", ""},    // not found: suffix goes too
        {"`@` TO END", "a@" + std::string(300, 'z'), std::string(255, 'z')},
        {"`@` TO END", "a@" + std::string(254, 'z') + "\xC3\xA9", std::string(254, 'z')},
    };
    for (const auto& c : cases) {
        const auto rules = RulesFromText(std::string("[S]\nENDS=x\nV=") + c.definition + "\n");
        std::vector<VarValue> values;
        ExtractValues(rules.front(), c.address, values);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0].Text(), c.value) << c.definition << " on " << c.address;
    }
}

TEST(template_expansion, worked_example_templates) {
    const auto rules = RulesFromText(kOldMailRule);
    std::vector<VarValue> values;
    ExtractValues(rules.front(), kAddress, values);
    for (const auto& c : old_mail_example::kTemplates) {
        std::string out = "stale";
        ExpandTemplate(c.text, rules.front(), values, kAddress, out);
        EXPECT_EQ(out, c.expansion) << c.text;
    }
}

TEST(template_expansion, starred_names_take_precedence) {
    const auto both = RulesFromText("[S]\nENDS=x\nUSER=START TO `@`\n*USER=`@` TO END\n");
    const auto plain = RulesFromText("[S]\nENDS=x\nUSER=START TO `@`\n");
    const std::string address = "a@b";
    std::vector<VarValue> values;
    ExtractValues(both.front(), address, values);
    for (const char* text : {"%USER%", "%user%", "%*USER%"}) {
        std::string out;
        ExpandTemplate(text, both.front(), values, address, out);
        EXPECT_EQ(out, "b") << text;
    }
    ExtractValues(plain.front(), address, values);
    std::string out;
    ExpandTemplate("%USER%", plain.front(), values, address, out);
    EXPECT_EQ(out, "a@");
    ExpandTemplate("%*USER%", plain.front(), values, address, out);
    EXPECT_EQ(out, address);
}

TEST(variable_name, case_is_ignored_beyond_ascii) {
    EXPECT_TRUE(VariableNamesEqual("site", "SITE"));
    EXPECT_TRUE(
        VariableNamesEqual("st\xC3\xA4"
                           "dt",
                           "ST\xC3\x84"
                           "DT"));  // städt / STÄDT
    EXPECT_TRUE(
        VariableNamesEqual("\xD0\xB8\xD0\xBC\xD1\x8F", "\xD0\x98\xD0\x9C\xD0\xAF"));  // имя / ИМЯ
    EXPECT_FALSE(
        VariableNamesEqual("st\xC3\xA4"
                           "dt",
                           "stadt"));
    EXPECT_FALSE(VariableNamesEqual("a\xFF", "a\xFE"));
    EXPECT_TRUE(VariableNamesEqual("a\xFF", "A\xFF"));
}

TEST(address_rewriter, new_display_name_lifecycle) {
    const auto rules = RulesFromText(kOldMailRule);
    AddressRewriter rewriter(rules);
    EXPECT_EQ(rewriter.RewriteAddress("nobody@else.example"), "nobody@else.example");
    EXPECT_EQ(rewriter.NewDisplayName(), "");
    EXPECT_EQ(rewriter.RewriteAddress(kAddress), "Sales.Team@newmail.example");
    EXPECT_EQ(rewriter.NewDisplayName(), "Team, Sales. [OldMail]");
    EXPECT_EQ(rewriter.RewriteAddress("nobody@else.example"), "nobody@else.example");
    EXPECT_EQ(rewriter.NewDisplayName(), "Team, Sales. [OldMail]");
}

TEST(address_rewriter, failed_templates_fall_back_to_the_address_each_on_its_own) {
    const auto rules =
        RulesFromText("[S]\nENDS=@x\nU=START TO `@`\nEMAILADDR=%U%y\nDISPLAYNAME=%NOPE%\n");
    AddressRewriter rewriter(rules);
    EXPECT_EQ(rewriter.RewriteAddress("a@x"), "a@y");
    EXPECT_EQ(rewriter.NewDisplayName(), "a@x");
    const auto emptyDisplay = RulesFromText("[S]\nENDS=@x\nEMAILADDR=%\n");
    AddressRewriter second(emptyDisplay);
    EXPECT_EQ(second.RewriteAddress("a@x"), "a@x");
    EXPECT_EQ(second.NewDisplayName(), "");
}

TEST(address_rewriter, any_bytes_give_a_result) {
    const auto rules = RulesFromText(
        "[S]\nCONTAINS=@\nU=START TO `@`\nR=`@` TO END\nB=`\xFF` TO `@`\nEMAILADDR=%U%%R%%B%\n");
    AddressRewriter rewriter(rules);
    std::string binary;
    for (int i = 1; i < 10000; ++i) binary.push_back(static_cast<char>(i % 255 + 1));
    for (const std::string& address :
         {std::string(), std::string(10000, '@'), binary, std::string("\xFF\xFE@\xC3")}) {
        EXPECT_NO_THROW((void)rewriter.RewriteAddress(address));
    }
    // A file that is not UTF-8 is read as Windows-1252: its marker 0xFF is "ÿ".
    EXPECT_EQ(rewriter.RewriteAddress("\xC3\xBF"
                                      "a@b"),
              "\xC3\xBF"
              "a@b"
              "a");
}
