// What the instruction file's checks warn of, with the exact warning and line.
#include "rules/rule_checks.h"

#include <gtest/gtest.h>

#include "base/utf16_text.h"

using namespace orvantis;

namespace {

// Turns each warning into "line: text", so that one string comparison covers both the place and
// the wording.
std::vector<std::string> Warnings(std::string_view text) {
    std::vector<std::string> shown;
    for (const auto& warning : CheckInstructionText(text))
        shown.push_back(std::to_string(warning.line) + ": " + warning.text);
    return shown;
}

using Lines = std::vector<std::string>;

}  // namespace

// A few rows also show what is not warned of. In the sound file %u% finds U in another case, %% is
// no lone %, and *V may be defined below the template that uses it. In the repeated section U
// stands under [a], yet %U% in [A] is accepted, because both headings feed one section.
TEST(rule_checks, each_mistake_is_told_at_its_line) {
    const struct {
        const char* name;
        // A std::string because the last row is built at run time around the length limit: 1023
        // letters in quotes pass, so the quotes do not count, while 1024 letters are warned of.
        std::string text;
        // The complete list in order. An additional warning fails the row just as a missing one
        // does, and an empty list demands silence.
        Lines warnings;
    } cases[] = {
        {"a sound file",
         "; c\n[A]\nENDS=@x\nU=START TO `@`\nEMAILADDR=%u%y%%\nDISPLAYNAME=%*V%\n*V=`@` TO END\n",
         {}},
        {"an unbalanced backquote",
         "[A]\nENDS=@x\nUSER=START TO `@\nEMAILADDR=%USER%new\n",
         {"3: unbalanced backquote in USER=START TO `@"}},
        {"a name no variable gives",
         "[A]\r\nENDS=@x\r\nEMAILADDR=%USR%new\r\n",
         {"3: %USR% in EMAILADDR names no variable of [A]: the rule leaves the address unchanged"}},
        {"a lone %",
         "[A]\nENDS=@x\nU=START TO `@`\nEMAILADDR=%U%new%\n",
         {"4: a lone % in EMAILADDR of [A]: the rule leaves the address unchanged"}},
        {"a lone % in the display name",
         "[A]\nENDS=@x\nEMAILADDR=a\nDISPLAYNAME=50%\n",
         {"4: a lone % in DISPLAYNAME of [A]: the rule leaves the address unchanged"}},
        {"a match key without EMAILADDR",
         "[A]\nCONTAINS=@x\n",
         {"1: [A] has CONTAINS but no EMAILADDR: every address it fits becomes empty"}},
        {"no match key: no warning of a missing EMAILADDR", "[A]\nENDS=\n", {}},
        {"a key the reader does not know",
         "[A]\nENDS=@x\nEMAILADR=%U%\nEMAILADDR=a\n",
         {"3: unknown key EMAILADR: not STARTS, ENDS, CONTAINS, EQUALS, MAP, EMAILADDR, "
          "DISPLAYNAME or KEEPOLD, and its value is no variable definition (START TO `end`, "
          "`start` TO END, `start` TO `end`)"}},
        {"two match keys",
         "[A]\nSTARTS=john.b@\nENDS=@company.org\nEMAILADDR=x@y\n",
         {"3: [A] has more than one match key: STARTS (line 2), ENDS (line 3); only ENDS is used "
          "(the last in the order STARTS, ENDS, CONTAINS, EQUALS, MAP)"}},
        {"a table needs no EMAILADDR", "[A]\nMAP=people.csv\n", {}},
        {"a repeated section",
         "[A]\nENDS=@x\nEMAILADDR=%U%\n[B]\n[a]\nU=START TO `@`\n",
         {"5: [a] repeats the section of line 1: its keys go to that section"}},
        {"Windows-1252",
         "[A]\nENDS=@x\nEMAILADDR=caf\xE9\n",
         {"3: not UTF-8 (the first such byte is on this line): read as Windows-1252"}},
        {"a value longer than the reader keeps",
         "[A]\nENDS=@x\nEMAILADDR='" + std::string(1023, 'a') +
             "'\nDISPLAYNAME=" + std::string(1024, 'b') + "\n",
         {"4: the value of DISPLAYNAME is 1024 bytes long: only its first 1023 are read"}},
    };
    // The row's name is printed on a failure, since the texts alone are hard to tell apart.
    for (const auto& c : cases) EXPECT_EQ(Warnings(c.text), c.warnings) << c.name;
}

// A UTF-16 file is checked as its text, and its lines counted in it.
TEST(rule_checks, utf16_files_are_checked_as_their_text) {
    const std::string text = "[A]\r\nENDS=@x\r\nU=START TO `@\r\nEMAILADDR=%U%\r\n";
    // The exact list also shows that UTF-16 input brings no warning about text that is not UTF-8.
    EXPECT_EQ(Warnings(Utf16FromUtf8(text, {Utf16Order::LittleEndian})),
              Lines{"3: unbalanced backquote in U=START TO `@"});
}
