#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvantis::vcard {

// One content line of a vCard, unfolded, split into its parts. Parameters can hold a ':'
// inside double quotes (CN="Lee: Sales"), so the value starts at the first ':' outside
// quotes, not at the first ':'.
struct PropertyLine {
    std::string_view group;   // "item1" in "item1.EMAIL:...", else empty
    std::string_view name;    // as written
    std::string_view params;  // raw text after the first ';' up to the value's ':'
    std::string_view value;   // raw, still escaped or encoded
};

// Removes the line ending and every fold (a line break followed by one blank or tab).
// A quoted-printable soft break ("=" at a line end) is removed as well when qpSoftBreaks.
[[nodiscard]] std::string Unfold(std::string_view raw, bool qpSoftBreaks = false);

// The property name of a raw line, group removed, as written. A name folded across lines is
// unfolded into storage, which the result then views.
[[nodiscard]] std::string_view PropertyNameOf(std::string_view raw, std::string& storage);

// True when the raw line's property name (group removed) is name, ignoring the case of a to z.
// Only the name is looked at, so picking out lines costs next to nothing.
[[nodiscard]] bool IsProperty(std::string_view raw, std::string_view name);

[[nodiscard]] std::optional<PropertyLine> ParsePropertyLine(std::string_view unfolded);

// The value of the parameter name (case ignored) with quotes and RFC 6868 ^-escapes
// undone. Several TYPE values come back joined by ','. A vCard 2.1 bare parameter (PREF,
// QUOTED-PRINTABLE) counts as TYPE=PREF, ENCODING=QUOTED-PRINTABLE.
[[nodiscard]] std::optional<std::string> ParamValue(std::string_view params, std::string_view name);

// A parameter value in double quotes, with ^, " and line breaks written as the RFC 6868
// escapes ^^, ^' and ^n (CR dropped): what ParamValue reads back as value.
[[nodiscard]] std::string QuotedParamValue(std::string_view value);

// True when TYPE holds the word (case ignored), as in TYPE=INTERNET,pref.
[[nodiscard]] bool HasType(std::string_view params, std::string_view type);

[[nodiscard]] bool IsQuotedPrintable(std::string_view params);
// A quick look at a raw line, before it is unfolded or parsed: whether its head (up to the
// first ':') has parameters that name QUOTED-PRINTABLE, so that its "=" line ends are soft
// breaks. Only a line with parameters can declare the encoding, and most lines have none.
[[nodiscard]] bool HeadNamesQuotedPrintable(std::string_view rawLine);

// Text value escapes of vCard 3.0 and 4.0: \\ \, \; \: \n and \N.
[[nodiscard]] std::string UnescapeText(std::string_view value);
[[nodiscard]] std::string EscapeText(std::string_view text);
// True when EscapeText would change text.
[[nodiscard]] bool NeedsEscape(std::string_view text);

[[nodiscard]] std::string DecodeQuotedPrintable(std::string_view value);

// Every marker followed by two hex digits replaced by that byte ("=3D" in quoted-printable,
// "%40" in a URI); anything else kept.
[[nodiscard]] std::string DecodeHexEscapes(std::string_view value, char marker);
[[nodiscard]] std::string EncodeQuotedPrintable(std::string_view text);

inline constexpr std::size_t kMaxLineOctets = 75;

// Folds a content line (without its ending) so that no physical line exceeds 75 octets,
// never inside a UTF-8 sequence, and ends every physical line with eol.
[[nodiscard]] std::string FoldLine(std::string_view line, std::string_view eol);

}  // namespace orvantis::vcard
