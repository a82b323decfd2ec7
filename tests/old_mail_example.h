#pragma once

#include <string_view>

// The worked example of value extraction: a rule, an address, and the expansion of every
// template of its table for that address.
namespace old_mail_example {

// The rule without its DISPLAYNAME key, so that a test can add the template it tries.
inline constexpr const char* kRuleWithoutDisplayName =
    "[Old mail]\n"
    "ENDS=@oldmail.example\n"
    "USER=START TO `@`\n"
    "HEAD=START TO `.`\n"
    "TAIL=`.` TO `@`\n"
    "HOST=[`@` TO `.`]\n"
    "SITE=mail-`@` TO END\n"
    "NOTE=x`#` TO END\n"
    "EMAILADDR=%USER%newmail.example\n";

inline constexpr const char* kDisplayName = "DISPLAYNAME=%TAIL%, %HEAD% %HOST%\n";

inline constexpr std::string_view kAddress = "Sales.Team@OldMail.example";

struct Expansion {
    const char* text;
    const char* expansion;
};

inline constexpr Expansion kTemplates[] = {
    {"%TAIL%, %HEAD% %HOST%", "Team, Sales. [OldMail]"},
    {"%TAIL%", "Team"},
    {"100%% %TAIL%", "100% Team"},
    {"%site% at %Host%", "mail-OldMail.example at [OldMail]"},
    {"%NOTE%-", "-"},
    {"%%%%", "%%"},
    {"plain text", "plain text"},
    {"", ""},
    {"%NICK%", "Sales.Team@OldMail.example"},  // no such variable: the address
    {"%TAIL", "Sales.Team@OldMail.example"},   // unpaired "%": the address
    {"x%%%", "Sales.Team@OldMail.example"},
    {"%%%", "Sales.Team@OldMail.example"},
};

}  // namespace old_mail_example
