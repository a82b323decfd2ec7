#include "service/vcard/property_line.h"

#include <gtest/gtest.h>

using orvantis::vcard::ParamValue;
using orvantis::vcard::ParsePropertyLine;

namespace {

struct SplitCase {
    const char* line;
    const char* group;
    const char* name;
    const char* params;
    const char* value;  // null: the line has no value and is no property
};

}  // namespace

// The value starts at the first ':' outside double quotes, and quotes count only once the
// parameters have begun.
TEST(property_line, splits_at_the_value_colon) {
    const SplitCase cases[] = {
        {"FN:Lee", "", "FN", "", "Lee"},
        {"item1.EMAIL;TYPE=work:a@b.example", "item1", "EMAIL", "TYPE=work", "a@b.example"},
        {"MEMBER;CN=\"Lee: Sales\":mailto:lee@x.example", "", "MEMBER", "CN=\"Lee: Sales\"",
         "mailto:lee@x.example"},
        {"NOTE;A=\"x\";B=\"y:z\":v", "", "NOTE", "A=\"x\";B=\"y:z\"", "v"},
        {"X\"Q:v\"", "", "X\"Q", "", "v\""},      // a quote before any ';' quotes nothing
        {"NOTE;X=\"a:b\"", "", "", "", nullptr},  // the only ':' is quoted
        {"NOTE;X=\"a:b:c\":", "", "NOTE", "X=\"a:b:c\"", ""},
        {"A;B:C;D:E", "", "A", "B", "C;D:E"},
        {"BEGIN VCARD", "", "", "", nullptr},
        {"NOTE;X=\"open:end", "", "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto property = ParsePropertyLine(c.line);
        if (c.value == nullptr) {
            EXPECT_FALSE(property);
            continue;
        }
        ASSERT_TRUE(property);
        EXPECT_EQ(property->group, c.group);
        EXPECT_EQ(property->name, c.name);
        EXPECT_EQ(property->params, c.params);
        EXPECT_EQ(property->value, c.value);
    }
}

// Quotes go wherever they stand, ^-escapes are undone, and every value of the name counts.
TEST(property_line, parameter_values_lose_their_quotes_and_escapes) {
    struct Case {
        const char* params;
        const char* name;
        const char* value;  // null: no such parameter
    };
    const Case cases[] = {
        {"CN=\"Guest 1\"", "CN", "Guest 1"},
        {"cn=Lee", "CN", "Lee"},
        {"CN=\"\"", "CN", ""},
        {"CN=\"", "CN", ""},
        {"CN=\"Ann \"The\" Lee\"", "CN", "Ann The Lee"},
        {"CN=\"a^^b^'c^nd\"", "CN", "a^b\"c\nd"},
        {"CN=x^", "CN", "x^"},
        {"CN=\"Lee; Sales\";TYPE=work", "CN", "Lee; Sales"},
        {"TYPE=work;TYPE=\"pref\";PREF", "TYPE", "work,pref,PREF"},
        {"TYPE=work", "CN", nullptr},
        {"", "CN", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        const auto value = ParamValue(c.params, c.name);
        if (c.value == nullptr) {
            EXPECT_FALSE(value);
        } else {
            EXPECT_EQ(value.value_or("(none)"), c.value);
        }
    }
}
