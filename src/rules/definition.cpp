/*
 * Takes a variable definition apart into markers, prefix and suffix. ReadDefinition normalizes the
 * text first, because the readers look for an exact " TO " with single blanks, and then chooses
 * one of three forms. Each reader cuts pieces off its own copy of the text: the prefix or suffix
 * goes first, and what remains, stripped of backquotes, is the marker.
 */
#include "definition.h"

#include "base/text.h"
#include "base/utf8.h"

namespace orvantis {

namespace {

constexpr std::string_view kTo = " TO ";
constexpr std::size_t kStartFormHead = 9;  // "START TO "
constexpr std::size_t kMaxEndFormCut = 255;

bool IsStartForm(std::string_view text) {
    return text.size() >= 5 && AsciiEqualsIgnoreCase(text.substr(0, 5), "START");
}

bool IsEndForm(std::string_view text) {
    return text.size() >= 3 && AsciiEqualsIgnoreCase(text.substr(text.size() - 3), "END");
}

VariableDefinition ReadStartForm(std::string text) {
    // "START TO `@`x.org" becomes "`@`x.org", which gives the suffix "x.org" and the end marker
    // "@". A text shorter than the head is simply emptied.
    text.erase(0, kStartFormHead);
    VariableDefinition definition;
    definition.suffix = TakeSuffix(text);
    definition.endMarker = StripBackquotes(text);
    return definition;
}

VariableDefinition ReadEndForm(std::string text) {
    VariableDefinition definition;
    definition.prefix = TakePrefix(text);
    // For "x-`@` TO END" the prefix "x-" is already gone; cutting " TO END" leaves "`@`", and so
    // the marker "@".
    if (const auto to = text.find(kTo); to != std::string::npos) {
        const std::string_view rest = std::string_view(text).substr(to);
        text.erase(to, Utf8CutLength(rest, kMaxEndFormCut));
    }
    definition.startMarker = StripBackquotes(text);
    return definition;
}

VariableDefinition ReadBetweenForm(std::string text) {
    // "p`<` TO `>`s" splits into "p`<`" and, nine bytes further on, ">`s": prefix "p", markers "<"
    // and ">", suffix "s".
    const auto to = text.find(kTo);
    VariableDefinition definition;
    std::string startPart = to == std::string::npos ? std::string() : text.substr(0, to);
    definition.prefix = TakePrefix(startPart);
    definition.startMarker = StripBackquotes(startPart);
    // The start part, " TO " and the backquote that opens the end marker.
    text.erase(0, to == std::string::npos ? 4 : to + kTo.size() + 1);
    definition.suffix = TakeSuffix(text);
    definition.endMarker = StripBackquotes(text);
    return definition;
}

}  // namespace

std::string NormalizeDefinition(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (const char c : value) {
        if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
        text.push_back(c);
    }
    // Runs are already folded, so at most one blank is left to drop.
    if (!text.empty() && text.back() == ' ') text.pop_back();
    if (const auto to = AsciiFindIgnoreCase(text, kTo); to != std::string_view::npos) {
        text[to + 1] = 'T';
        text[to + 2] = 'O';
    }
    return text;
}

VariableDefinition ReadDefinition(std::string_view value) {
    std::string text = NormalizeDefinition(value);
    // The order counts: "START TO END" also ends in END but is read as a start form.
    if (IsStartForm(text)) return ReadStartForm(std::move(text));
    if (IsEndForm(text)) return ReadEndForm(std::move(text));
    return ReadBetweenForm(std::move(text));
}

std::string StripBackquotes(std::string_view text) {
    const auto first = text.find_first_not_of('`');
    // Text made of backquotes alone, or empty, has no first character to cut from.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of('`');
    return std::string(text.substr(first, last - first + 1));
}

std::string TakePrefix(std::string& text) {
    const auto backquote = text.find('`');
    if (backquote == std::string::npos || backquote == 0) return {};
    std::string prefix = text.substr(0, backquote);
    // The backquote itself stays, for StripBackquotes to remove later.
    text.erase(0, backquote);
    return prefix;
}

std::string TakeSuffix(std::string& text) {
    const auto backquote = text.rfind('`');
    const std::size_t from = backquote == std::string::npos ? 0 : backquote + 1;
    if (from == text.size()) return {};
    const std::size_t length = Utf8CutLength(std::string_view(text).substr(from), kMaxSuffixLength);
    std::string suffix = text.substr(from, length);
    text.erase(from, length);
    return suffix;
}

}  // namespace orvantis
