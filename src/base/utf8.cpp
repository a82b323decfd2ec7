/*
 * Measures, decodes, writes and cuts UTF-8. Utf8SequenceLength applies the full rules for a
 * well-formed sequence, and NextCodePoint builds on its answer. Cutting uses SequenceLength
 * instead, which goes by the lead byte alone.
 */
#include "base/utf8.h"

namespace orvantis {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence a lead byte opens, or 0 for a byte that opens none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 0;
    if (lead >= 0xC0) return 2;
    return 0;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const auto isTail = [&](std::size_t i) {
        return pos + i < text.size() && IsContinuation(byte(i));
    };
    // Read without a check, so pos must lie inside text; the later bytes are checked by isTail
    // before they are used.
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // C0 and C1 could only open overlong forms of code points below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) return isTail(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!isTail(1) || !isTail(2)) return 0;
        // E0 9F BF would be U+07FF, which fits two bytes.
        const bool overlong = lead == 0xE0 && byte(1) < 0xA0;
        // ED A0 80 would be U+D800, the first surrogate.
        const bool surrogate = lead == 0xED && byte(1) >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!isTail(1) || !isTail(2) || !isTail(3)) return 0;
        const bool overlong = lead == 0xF0 && byte(1) < 0x90;
        // F4 90 80 80 would be 0x110000, one past the last code point.
        const bool tooLarge = lead == 0xF4 && byte(1) >= 0x90;
        return overlong || tooLarge ? 0 : 4;
    }
    return 0;
}

char32_t NextCodePoint(std::string_view text, std::size_t& pos) noexcept {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
        ++pos;
        return 0x110000 + lead;
    }
    // Indexed by length, it keeps the lead's payload bits. For E2 82 AC the code grows from 0x2 to
    // 0x82 to 0x20AC.
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = lead & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += length;
    return code;
}

void AppendUtf8(char32_t code, std::string& out) {
    const auto byte = [&](char32_t value) { out.push_back(static_cast<char>(value)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

std::size_t Utf8CutLength(std::string_view text, std::size_t maxLength) noexcept {
    // Also keeps the read of text[maxLength] below within the text.
    if (maxLength >= text.size()) return text.size();
    if (!IsContinuation(static_cast<unsigned char>(text[maxLength]))) return maxLength;
    // A sequence is at most four bytes, so its lead byte is at most three bytes back.
    for (std::size_t back = 1; back <= 3 && back <= maxLength; ++back) {
        const auto byte = static_cast<unsigned char>(text[maxLength - back]);
        if (IsContinuation(byte)) continue;
        // For E2 82 AC and a maxLength of 2, the lead is 2 back and opens 3 bytes, so the cut
        // moves to 0. A sequence that ends before the cut leaves it in place.
        return SequenceLength(byte) > back ? maxLength - back : maxLength;
    }
    return maxLength;
}

}  // namespace orvantis
