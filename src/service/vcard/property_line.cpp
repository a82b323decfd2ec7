/*
 * Takes single logical vCard lines apart and puts them together again, keeping no state between
 * calls. For reading, Unfold comes first, since ParsePropertyLine does not treat line breaks
 * specially; ParamValue, HasType and IsQuotedPrintable then work on the parameter text it cut out,
 * and UnescapeText or DecodeQuotedPrintable on the value. PropertyNameOf, IsProperty and
 * HeadNamesQuotedPrintable take raw lines instead, so that a line can be sorted without being
 * unfolded and parsed. For writing, EscapeText, EncodeQuotedPrintable and QuotedParamValue prepare
 * the pieces and FoldLine cuts the finished line.
 */
#include "property_line.h"

#include <algorithm>

#include "base/hex_text.h"
#include "base/line_end.h"
#include "base/text.h"
#include "base/utf8.h"

namespace orvantis::vcard {

namespace {

// Gives -1 for a character that is no hex digit, which DecodeHexEscapes tests before it consumes
// an escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char upper = AsciiUpper(c);
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
    return -1;
}

// Splits the parameter text at ';' outside quotes and calls visit(name, value) for each;
// a parameter without '=' has an empty name and the whole text as value.
template <typename Visit>
void ForEachParam(std::string_view params, Visit visit) {
    bool quoted = false;
    std::size_t start = 0;
    // Runs one step past the end so that the last parameter is reported without a ';' after it:
    // "TYPE=home;PREF" gives ("TYPE", "home") and then ("", "PREF"). Empty text still gives one
    // visit, with both parts empty.
    for (std::size_t i = 0; i <= params.size(); ++i) {
        if (i < params.size() && params[i] == '"') quoted = !quoted;
        if (i < params.size() && (quoted || params[i] != ';')) continue;
        const auto param = params.substr(start, i - start);
        const auto equals = param.find('=');
        if (equals == std::string_view::npos) {
            visit(std::string_view(), param);
        } else {
            visit(param.substr(0, equals), param.substr(equals + 1));
        }
        start = i + 1;
    }
}

// A parameter value with its quotes removed and RFC 6868 escapes (^n ^^ ^') undone.
std::string ParamText(std::string_view raw) {
    // Most values escape nothing: their text is what their quotes, if any, enclose.
    std::string_view inner = raw;
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"')
        inner = inner.substr(1, inner.size() - 2);
    if (inner.find('"') == std::string_view::npos && inner.find('^') == std::string_view::npos)
        return std::string(inner);
    std::string text;
    // Reached also by a list of quoted items: "a","b" becomes a,b because every quote is dropped.
    // One pass from the left means that ^^n yields ^n and not a line break; a '^' before any other
    // character stays.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') continue;
        if (c == '^' && i + 1 < raw.size()) {
            const char next = raw[i + 1];
            if (next == 'n' || next == 'N') {
                text.push_back('\n');
                ++i;
                continue;
            }
            if (next == '^') {
                text.push_back('^');
                ++i;
                continue;
            }
            if (next == '\'') {
                text.push_back('"');
                ++i;
                continue;
            }
        }
        text.push_back(c);
    }
    return text;
}

// vCard 2.1 allows a parameter value without its name, as in "TEL;HOME". The encodings listed here
// belong to ENCODING; anything else counts as a TYPE.
std::string_view BareParamName(std::string_view value) {
    if (AsciiEqualsIgnoreCase(value, "QUOTED-PRINTABLE") ||
        AsciiEqualsIgnoreCase(value, "BASE64") || AsciiEqualsIgnoreCase(value, "8BIT")) {
        return "ENCODING";
    }
    return "TYPE";
}

}  // namespace

// Joins the physical lines of one logical line and drops the line endings, the last one included.
// Only one blank goes with each fold, so "NOTE:ab", a line break and two blanks before "cd" give
// "NOTE:ab cd". Without qpSoftBreaks a '=' before a break is kept, as base64 padding needs.
std::string Unfold(std::string_view raw, bool qpSoftBreaks) {
    std::string line;
    line.reserve(raw.size());
    while (true) {
        const auto lineEnd = raw.find_first_of("\r\n");
        line.append(raw.substr(0, lineEnd));
        if (lineEnd == std::string_view::npos) break;
        std::size_t next = lineEnd + LineEndLength(raw, lineEnd);
        if (next < raw.size() && (raw[next] == ' ' || raw[next] == '\t')) {
            ++next;  // the fold's blank
        } else if (qpSoftBreaks && !line.empty() && line.back() == '=') {
            line.pop_back();
        }
        raw.remove_prefix(next);
    }
    return line;
}

namespace {

// The name part of a line: up to ';' or ':', group removed. Stops early at a line break and
// says so through folded.
std::string_view ScanName(std::string_view line, bool& folded) {
    std::size_t start = 0;
    std::size_t end = 0;
    folded = false;
    for (; end < line.size(); ++end) {
        const char c = line[end];
        if (c == ';' || c == ':') break;
        if (c == '\r' || c == '\n') {
            folded = true;
            break;
        }
        // Drops what came before the dot, so "item1.TEL;TYPE=home" gives "TEL".
        if (c == '.') start = end + 1;
    }
    return line.substr(start, end - start);
}

}  // namespace

// The result points into raw or, for a folded name, into storage, so both must stay alive and
// unchanged while it is used.
std::string_view PropertyNameOf(std::string_view raw, std::string& storage) {
    bool folded = false;
    const std::string_view name = ScanName(raw, folded);
    if (!folded) return name;
    // A name folded across lines (rare): read it from the unfolded line, where a stray
    // carriage return simply ends it.
    storage = Unfold(raw);
    return ScanName(storage, folded);
}

bool IsProperty(std::string_view raw, std::string_view name) {
    std::string storage;
    return AsciiEqualsIgnoreCase(PropertyNameOf(raw, storage), name);
}

namespace {

// Positions in the line, npos where there is none. A semicolon is given only if it stands before
// the colon, so the one in "N:Doe;Jane" is left to the value.
struct ValueSplit {
    std::size_t semicolon;
    std::size_t colon;
};

// The first ';' and the first ':' outside double quotes; quotes count only after a ';'.
ValueSplit SplitAtValue(std::string_view line) {
    constexpr auto npos = std::string_view::npos;
    const std::size_t firstColon = line.find(':');
    if (firstColon == npos) return {npos, npos};
    const std::size_t semicolon = line.substr(0, firstColon).find(';');
    // Most lines quote nothing before their first ':', which is then the value's.
    if (semicolon == npos || line.substr(semicolon, firstColon - semicolon).find('"') == npos)
        return {semicolon, firstColon};
    // The first ':' may be inside quotes: in ADR;LABEL="a:b":c it is at 12, but the value's is at
    // 15. A quote that never closes leaves no colon, and ParsePropertyLine then gives nothing.
    bool quoted = false;
    for (std::size_t i = semicolon; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        if (!quoted && c == ':') return {semicolon, i};
    }
    return {semicolon, npos};
}

}  // namespace

std::optional<PropertyLine> ParsePropertyLine(std::string_view line) {
    const auto [semicolon, colon] = SplitAtValue(line);
    if (colon == std::string_view::npos) return std::nullopt;
    PropertyLine property;
    const std::size_t nameEnd = semicolon == std::string_view::npos ? colon : semicolon;
    const auto fullName = line.substr(0, nameEnd);
    const auto dot = fullName.find('.');
    property.group = dot == std::string_view::npos ? std::string_view() : fullName.substr(0, dot);
    property.name = dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
    if (semicolon != std::string_view::npos)
        property.params = line.substr(semicolon + 1, colon - semicolon - 1);
    property.value = line.substr(colon + 1);
    return property;
}

// Joins repeated parameters with commas, in their order: both "TYPE=home;TYPE=work" and
// "TYPE=home,work" give "home,work". Nothing means that the parameter is absent, while "TYPE="
// gives an empty text.
std::optional<std::string> ParamValue(std::string_view params, std::string_view name) {
    std::optional<std::string> found;
    // Also needed for the result: ForEachParam would visit the empty text once, and BareParamName
    // would count it as an empty TYPE.
    if (params.empty()) return found;  // most lines have no parameters
    ForEachParam(params, [&](std::string_view paramName, std::string_view value) {
        const bool matches = paramName.empty() ? AsciiEqualsIgnoreCase(BareParamName(value), name)
                                               : AsciiEqualsIgnoreCase(paramName, name);
        if (!matches) return;
        if (found) {
            found->push_back(',');
            found->append(ParamText(value));
        } else {
            found = ParamText(value);
        }
    });
    return found;
}

// ParamValue has already removed quotes and joined repeats, so splitting at commas covers every
// way of writing the list.
bool HasType(std::string_view params, std::string_view type) {
    const auto types = ParamValue(params, "TYPE");
    if (!types) return false;
    std::string_view rest = *types;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        if (AsciiEqualsIgnoreCase(rest.substr(0, comma), type)) return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

// A rough test on an unparsed line, cheap enough for the line reader of Split to make on each
// logical line's first physical line, where it decides whether a '=' at the end continues the
// line.
bool HeadNamesQuotedPrintable(std::string_view rawLine) {
    const auto head = rawLine.substr(0, rawLine.find(':'));
    return head.find(';') != std::string_view::npos &&
           AsciiFindIgnoreCase(head, "QUOTED-PRINTABLE") != std::string_view::npos;
}

// The plain search spares most lines the parameter walk. The exact test after it rejects the words
// under another parameter's name.
bool IsQuotedPrintable(std::string_view params) {
    if (AsciiFindIgnoreCase(params, "QUOTED-PRINTABLE") == std::string_view::npos) return false;
    const auto encoding = ParamValue(params, "ENCODING");
    return encoding && AsciiEqualsIgnoreCase(*encoding, "QUOTED-PRINTABLE");
}

std::string UnescapeText(std::string_view value) {
    if (value.find('\\') == std::string_view::npos) return std::string(value);
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text.push_back(value[i]);
            continue;
        }
        // Consuming the escaped character here keeps an escaped backslash followed by 'n' from
        // turning into a line break. A backslash at the very end is kept as text.
        const char next = value[++i];
        text.push_back(next == 'n' || next == 'N' ? '\n' : next);
    }
    return text;
}

// True for exactly the characters that EscapeText changes or drops, so the two must be changed
// together.
bool NeedsEscape(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return c == '\n' || c == '\\' || c == ',' || c == ';' || c == '\r';
    });
}

std::string EscapeText(std::string_view text) {
    std::string value;
    value.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            value.append("\\n");
        } else if (c == '\\' || c == ',' || c == ';') {
            value.push_back('\\');
            value.push_back(c);
        } else if (c != '\r') {
            value.push_back(c);
        }
    }
    return value;
}

std::string DecodeHexEscapes(std::string_view value, char marker) {
    if (value.find(marker) == std::string_view::npos) return std::string(value);
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Both digits must be present and valid, else the marker stays as ordinary text: "=4A"
        // gives 4 * 16 + 10 = 74, 'J', while "=G1" is unchanged.
        if (value[i] == marker && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
            HexDigit(value[i + 2]) >= 0) {
            text.push_back(static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2])));
            i += 2;
        } else {
            text.push_back(value[i]);
        }
    }
    return text;
}

// Gives the bytes as encoded, with no character set conversion. Soft breaks must already have been
// removed by Unfold with qpSoftBreaks set.
std::string DecodeQuotedPrintable(std::string_view value) { return DecodeHexEscapes(value, '='); }

std::string EncodeQuotedPrintable(std::string_view text) {
    std::string value;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Blanks, line breaks and every byte of a non-ASCII character are encoded too, so the
        // result is printable ASCII without spaces: a UTF-8 "é" becomes "=C3=A9".
        if (byte == '=' || byte < 33 || byte > 126) {
            value.push_back('=');
            AppendHex(value, byte, 2, HexCase::Upper);
        } else {
            value.push_back(c);
        }
    }
    return value;
}

std::string FoldLine(std::string_view line, std::string_view eol) {
    std::string folded;
    // An estimate that allows three extra bytes, a CR LF and a blank, for every 70: 700 bytes
    // reserve 700 + 30 and the last line ending.
    folded.reserve(line.size() + line.size() / 70 * 3 + eol.size());
    std::size_t room = kMaxLineOctets;
    while (true) {
        const std::size_t take = Utf8CutLength(line, room);
        folded.append(line.substr(0, take)).append(eol);
        line.remove_prefix(take);
        // A cut of 0 makes no progress and would otherwise repeat for ever.
        if (line.empty() || take == 0) break;
        folded.push_back(' ');
        // The blank that starts a continuation line counts towards its length.
        room = kMaxLineOctets - 1;
    }
    return folded;
}

// The reverse of ParamText, except that carriage returns are dropped. The enclosing quotes let
// ';', ':' and ',' stand as they are; a quote inside becomes ^' because it would end the value
// early.
std::string QuotedParamValue(std::string_view value) {
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '^') {
            quoted += "^^";
        } else if (c == '"') {
            quoted += "^'";
        } else if (c == '\n') {
            quoted += "^n";
        } else if (c != '\r') {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace orvantis::vcard
