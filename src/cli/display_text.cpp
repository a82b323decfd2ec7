#include "display_text.h"

#include "base/hex_text.h"
#include "base/utf8.h"

namespace orvantis::cli {

namespace {

// A C0 control but tab, DEL, or a C1 control (U+0080 to U+009F, two bytes in UTF-8).
bool IsControl(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence.front());
    if (sequence.size() == 1) return (lead < 0x20 && lead != '\t') || lead == 0x7F;
    return lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

// Appends each byte as \xHH.
void AppendHex(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        out += "\\x";
        AppendHex(out, static_cast<unsigned char>(c), 2, HexCase::Upper);
    }
}

// Appends a valid sequence as it is, or as \xHH bytes when it is a control character.
void AppendShown(std::string& out, std::string_view sequence) {
    if (IsControl(sequence)) {
        AppendHex(out, sequence);
    } else {
        out.append(sequence);
    }
}

// Walks text, handing each valid sequence to onValid and each stray byte (as a text of one
// byte) to onInvalid.
template <typename Valid, typename Invalid>
void ForEachSequence(std::string_view text, Valid onValid, Invalid onInvalid) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) {
            onInvalid(text.substr(pos, 1));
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
        [&](std::string_view byte) { AppendHex(out, byte); });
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
        } else {
            AppendShown(out, sequence);
        }
    };
    ForEachSequence(text, onValid, [&](std::string_view byte) { AppendHex(out, byte); });
    out.push_back('"');
    return out;
}

std::string ForStream(std::string_view text, bool terminal) {
    std::string out;
    AppendForStream(out, text, terminal);
    return out;
}

void AppendForStream(std::string& out, std::string_view text, bool terminal) {
    if (!terminal) {
        out.append(text);
        return;
    }
    ForEachSequence(
        text, [&](std::string_view sequence) { AppendShown(out, sequence); },
        [&](std::string_view byte) { AppendHex(out, byte); });
}

}  // namespace orvantis::cli
