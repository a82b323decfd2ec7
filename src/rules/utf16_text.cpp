/*
 * Recognises UTF-16 by its first two bytes, then converts it in one pass over 16-bit units,
 * joining surrogate pairs before appending UTF-8.
 */
#include "utf16_text.h"

#include <cstdint>

#include "base/utf8.h"

namespace orvantis {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> Utf8FromMarkedUtf16(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    const bool littleEndian = first == 0xFF && second == 0xFE;
    if (!littleEndian && !(first == 0xFE && second == 0xFF)) return std::nullopt;
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t index) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * index]);
        const auto b = static_cast<unsigned char>(bytes[2 * index + 1]);
        return littleEndian ? (b << 8 | a) : (a << 8 | b);
    };
    std::string text;
    text.reserve(bytes.size());
    // Unit 0 is the byte-order mark, so the text starts at 1.
    for (std::size_t index = 1; index < units; ++index) {
        const char32_t unit = unitAt(index);
        if (IsHighSurrogate(unit) && index + 1 < units && IsLowSurrogate(unitAt(index + 1))) {
            // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
            // increment skips the low half, already used here.
            AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (unitAt(index + 1) - 0xDC00), text);
            ++index;
        } else {
            // Only this unit is replaced; after an unpaired high surrogate, the next unit is still
            // read on its own turn.
            AppendUtf8(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit, text);
        }
    }
    return text;
}

}  // namespace orvantis
