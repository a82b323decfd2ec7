/*
 * Converts Windows-1252 text to UTF-8 and checks whether bytes are UTF-8 already.
 */
#include "base/windows1252.h"

#include <array>

#include "base/utf8.h"

namespace orvantis {

namespace {

// The code points of bytes 0x80 to 0x9F; an undefined byte keeps its own number.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string Utf8FromWindows1252(std::string_view bytes) {
    std::string text;
    // Leaves room for one byte in four to become two, 500 for 400; text with more of them just
    // grows the string.
    text.reserve(bytes.size() + bytes.size() / 4);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            text += byte;
        } else if (value < 0xA0) {
            // Byte 0x80 takes entry 0, U+20AC, which is three bytes in UTF-8.
            AppendUtf8(kHighControls[value - 0x80], text);
        } else {
            // From 0xA0 up, byte and code point have the same number: 0xE9 is U+00E9.
            AppendUtf8(value, text);
        }
    }
    return text;
}

bool IsUtf8(std::string_view bytes) noexcept {
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(bytes, pos);
        // A length of 0 marks a malformed sequence; going on would also leave pos where it is and
        // never end. Empty input passes as UTF-8.
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

}  // namespace orvantis
