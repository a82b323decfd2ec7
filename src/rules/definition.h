#pragma once

#include <string>
#include <string_view>

namespace orvantis {

// The four texts a variable definition yields. An empty start marker stands for the
// beginning of the address, an empty end marker for its end.
struct VariableDefinition {
    std::string startMarker;
    std::string endMarker;
    std::string prefix;
    std::string suffix;
};

// Longest suffix a definition keeps; the rest stays in the end marker.
inline constexpr std::size_t kMaxSuffixLength = 255;

// Reads a definition in one of the forms
//   START TO `end marker`suffix
//   prefix`start marker` TO END
//   prefix`start marker` TO `end marker`suffix
// Malformed text is never rejected: it is read by the same fixed steps (for example
// "abc TO xyz" gives the start marker "abc" and the suffix "yz", because the character
// after " TO " is taken to be the backquote that opens the end marker).
[[nodiscard]] VariableDefinition ReadDefinition(std::string_view value);

// Drops blanks at both ends, folds runs of blanks into one and upper-cases the first
// " to " (any case) to " TO ". Only the blank counts; a tab is an ordinary character.
[[nodiscard]] std::string NormalizeDefinition(std::string_view value);

// Removes backquotes from the start, then from the end; inner ones stay.
[[nodiscard]] std::string StripBackquotes(std::string_view text);

// Cuts the text before the first backquote off text and returns it (empty when the text
// has no backquote or begins with one).
[[nodiscard]] std::string TakePrefix(std::string& text);

// Cuts up to 255 bytes after the last backquote off text and returns them; bytes beyond
// those stay at the end of text. A text without backquotes becomes the suffix as a whole.
[[nodiscard]] std::string TakeSuffix(std::string& text);

}  // namespace orvantis
