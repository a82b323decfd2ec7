#include "base/utf16_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using orvantis::Utf16Form;
using orvantis::Utf16Order;

// UTF-16 is known by its mark, or without one by the zero bytes of ASCII text on one side of
// each unit; UTF-8 text, and bytes whose zeros fall on both sides, are not UTF-16.
TEST(utf16_text, the_form_is_known_by_the_mark_or_the_zero_bytes) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
        std::optional<Utf16Form> form;
    } cases[] = {
        {"marked LE",
         "\xFF\xFE"
         "B\0E\0"s,
         Utf16Form{Utf16Order::LittleEndian, true}},
        {"marked BE", "\xFE\xFF\0B\0E"s, Utf16Form{Utf16Order::BigEndian, true}},
        {"unmarked LE", "B\0E\0G\0I\0N\0:\0V\0C\0\xA9\x03"s,
         Utf16Form{Utf16Order::LittleEndian, false}},
        {"unmarked BE", "\0B\0E\0G\0I\0N\0:\0V\0C\x03\xA9"s,
         Utf16Form{Utf16Order::BigEndian, false}},
        {"UTF-8", "BEGIN:VCARD\r\n", std::nullopt},
        {"zeros on both sides", "B\0E\0\0G"s, std::nullopt},
        {"starts beyond ASCII", "\xEF\0E\0"s, std::nullopt},
        // Found by fuzzing: UTF-8 that starts with a control character and a NUL.
        {"a NUL near the start of UTF-8", "\x05\0\nBEGIN:VCARD\r\n"s, std::nullopt},
        {"one byte", "B", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(orvantis::Utf16FormOf(c.bytes), c.form);
    }
    // Written back in the form read: the mark only where there was one.
    for (const bool marked : {true, false}) {
        const Utf16Form form{Utf16Order::BigEndian, marked};
        const std::string bytes = orvantis::Utf16FromUtf8("Zoë", form);
        EXPECT_EQ(bytes, std::string(marked ? "\xFE\xFF" : "") + "\0Z\0o\0\xEB"s);
        EXPECT_EQ(orvantis::Utf8FromUtf16Exactly(bytes, form), "Zoë");
    }
}
