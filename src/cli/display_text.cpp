#include "display_text.h"

#include <cstdio>

namespace orvantis::cli {

namespace {

// Length of the valid UTF-8 sequence at text[pos], or 0 when none starts there.
std::size_t ValidSequenceLength(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const auto isTail = [&](std::size_t i) {
        return pos + i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return isTail(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!isTail(1) || !isTail(2)) return 0;
        const bool overlong = lead == 0xE0 && byte(1) < 0xA0;
        const bool surrogate = lead == 0xED && byte(1) >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!isTail(1) || !isTail(2) || !isTail(3)) return 0;
        const bool overlong = lead == 0xF0 && byte(1) < 0x90;
        const bool tooLarge = lead == 0xF4 && byte(1) >= 0x90;
        return overlong || tooLarge ? 0 : 4;
    }
    return 0;
}

std::string HexByte(char c) {
    char buffer[5];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned char>(c));
    return buffer;
}

// Walks text, handing each valid sequence to onValid and each stray byte to onInvalid.
template <typename Valid, typename Invalid>
void ForEachSequence(std::string_view text, Valid onValid, Invalid onInvalid) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = ValidSequenceLength(text, pos);
        if (length == 0) {
            onInvalid(text[pos]);
            ++pos;
        } else {
            onValid(text.substr(pos, length));
            pos += length;
        }
    }
}

}  // namespace

std::string EscapeInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachSequence(
        text, [&](std::string_view sequence) { out.append(sequence); },
        [&](char c) { out.append(HexByte(c)); });
    return out;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    const auto onValid = [&](std::string_view sequence) {
        const char c = sequence.front();
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\t') {
            out.append("\\t");
        } else if (sequence.size() == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) {
            out.append(HexByte(c));
        } else {
            out.append(sequence);
        }
    };
    ForEachSequence(text, onValid, [&](char c) { out.append(HexByte(c)); });
    out.push_back('"');
    return out;
}

}  // namespace orvantis::cli
