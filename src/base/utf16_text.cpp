#include "utf16_text.h"

#include <algorithm>
#include <cstdint>

#include "base/utf8.h"

namespace orvantis {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// How many units at the start of unmarked UTF-16 must be ASCII.
constexpr std::size_t kAsciiStart = 8;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes the units of form, after the mark where it has one; a surrogate without its partner
// becomes U+FFFD, or, when exact, makes the whole text nothing.
std::optional<std::string> Decode(std::string_view bytes, Utf16Form form, bool exact) {
    if (exact && bytes.size() % 2 != 0) return std::nullopt;
    if (form.marked && Utf16OrderOf(bytes) != form.order) return std::nullopt;
    const bool littleEndian = form.order == Utf16Order::LittleEndian;
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t index) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * index]);
        const auto b = static_cast<unsigned char>(bytes[2 * index + 1]);
        return littleEndian ? (b << 8 | a) : (a << 8 | b);
    };
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t index = form.marked ? 1 : 0; index < units; ++index) {
        const char32_t unit = unitAt(index);
        if (IsHighSurrogate(unit) && index + 1 < units && IsLowSurrogate(unitAt(index + 1))) {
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

std::optional<Utf16Form> Utf16FormOf(std::string_view bytes) {
    if (const auto order = Utf16OrderOf(bytes)) return Utf16Form{*order, true};
    if (bytes.size() < 2 || (bytes[0] == 0) == (bytes[1] == 0)) return std::nullopt;
    // The side of each unit where ASCII text has its zero byte: the second in little-endian.
    const std::size_t zeroSide = bytes[1] == 0 ? 1 : 0;
    // The first units (a vCard's "BEGIN:VCARD") are ASCII: text in UTF-8 that merely holds a
    // zero byte near its start (a control character and a NUL) does not look like that.
    for (std::size_t unit = 0; unit < std::min<std::size_t>(bytes.size() / 2, kAsciiStart);
         ++unit) {
        const auto zero = static_cast<unsigned char>(bytes[2 * unit + zeroSide]);
        const auto other = static_cast<unsigned char>(bytes[2 * unit + 1 - zeroSide]);
        if (zero != 0 || other == 0 || other >= 0x80) return std::nullopt;
    }
    const std::string_view start = bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096));
    for (std::size_t at = 0; at < start.size(); ++at) {
        if (start[at] == 0 && at % 2 != zeroSide) return std::nullopt;
    }
    return Utf16Form{zeroSide == 1 ? Utf16Order::LittleEndian : Utf16Order::BigEndian, false};
}

std::optional<std::string> Utf8FromMarkedUtf16(std::string_view bytes) {
    const auto order = Utf16OrderOf(bytes);
    if (!order) return std::nullopt;
    return Decode(bytes, {*order, true}, false);
}

std::optional<std::string> Utf8FromUtf16Exactly(std::string_view bytes, Utf16Form form) {
    return Decode(bytes, form, true);
}

std::string Utf16FromUtf8(std::string_view text, Utf16Form form) {
    const Utf16Order order = form.order;
    std::string out;
    out.reserve(2 * text.size() + 2);
    if (form.marked) AppendUnit(0xFEFF, order, out);
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code = NextCodePoint(text, pos);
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
