/*
 * Converts between UTF-8 and UTF-16 that starts with a byte-order mark. Both decoding functions
 * share Decode, where the mark settles how two bytes join into a unit and the exact flag decides
 * whether damaged input is refused or repaired. Encoding writes the mark and then each unit
 * through AppendUnit, in the order asked for.
 */
#include "utf16_text.h"

#include <cstdint>

#include "base/utf8.h"

namespace orvantis {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes the units after the mark; a surrogate without its partner becomes U+FFFD, or, when
// exact, makes the whole text nothing.
std::optional<std::string> Decode(std::string_view bytes, bool exact) {
    const auto order = Utf16OrderOf(bytes);
    if (!order || (exact && bytes.size() % 2 != 0)) return std::nullopt;
    const bool littleEndian = *order == Utf16Order::LittleEndian;
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t index) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * index]);
        const auto b = static_cast<unsigned char>(bytes[2 * index + 1]);
        return littleEndian ? (b << 8 | a) : (a << 8 | b);
    };
    std::string text;
    text.reserve(bytes.size());
    // Unit 0 is the mark. A mark alone therefore gives an empty text, not nothing.
    for (std::size_t index = 1; index < units; ++index) {
        const char32_t unit = unitAt(index);
        if (IsHighSurrogate(unit) && index + 1 < units && IsLowSurrogate(unitAt(index + 1))) {
            // Each half carries ten bits: D83D DE00 gives 0x3D << 10 = 0xF400, plus 0x200, plus
            // 0x10000, which is U+1F600.
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (unitAt(index + 1) - 0xDC00), text);
            ++index;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            if (exact) return std::nullopt;
            AppendUtf8(kReplacement, text);
        } else {
            AppendUtf8(unit, text);
        }
    }
    return text;
}

void AppendUnit(char32_t unit, Utf16Order order, std::string& out) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    if (order == Utf16Order::LittleEndian) {
        out += low;
        out += high;
    } else {
        out += high;
        out += low;
    }
}

}  // namespace

std::optional<Utf16Order> Utf16OrderOf(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    // Unsigned, because a signed char holding this byte would never equal 0xFF.
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first == 0xFF && second == 0xFE) return Utf16Order::LittleEndian;
    if (first == 0xFE && second == 0xFF) return Utf16Order::BigEndian;
    return std::nullopt;
}

std::optional<std::string> Utf8FromMarkedUtf16(std::string_view bytes) {
    return Decode(bytes, false);
}

std::optional<std::string> Utf8FromMarkedUtf16Exactly(std::string_view bytes) {
    return Decode(bytes, true);
}

std::string MarkedUtf16FromUtf8(std::string_view text, Utf16Order order) {
    std::string out;
    // Enough for any input: no sequence gives more units than it has bytes, and the mark takes the
    // last two bytes.
    out.reserve(2 * text.size() + 2);
    AppendUnit(0xFEFF, order, out);
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code = NextCodePoint(text, pos);
        // NextCodePoint gives such a value for a byte that starts no sequence. Split below, it
        // would put 0xDC00, a low surrogate, where the high one belongs.
        if (code > 0x10FFFF) code = kReplacement;
        if (code >= 0x10000) {
            AppendUnit(0xD800 + ((code - 0x10000) >> 10), order, out);
            AppendUnit(0xDC00 + ((code - 0x10000) & 0x3FF), order, out);
        } else {
            AppendUnit(code, order, out);
        }
    }
    return out;
}

}  // namespace orvantis
