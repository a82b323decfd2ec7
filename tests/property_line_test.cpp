#include "service/vcard/property_line.h"

#include <gtest/gtest.h>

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
