#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvantis::vcard {

// A vCard file cut into its cards without copying: every view points into the bytes given
// to Split, which must outlive the result.
//
// A card runs from a BEGIN:VCARD line to the next END:VCARD line; a BEGIN:VCARD inside a
// card is a fault (an embedded card, as vCard 2.1's AGENT allows, is not read). A physical
// line ends with LF, CR LF or a lone CR. A logical line is a physical line with its ending,
// plus the folded lines that follow it (starting with a blank or tab) and, for vCard 2.1
// quoted-printable values, the lines joined by a soft break ("=" at the end). Bytes outside
// cards (blank lines, stray text) are kept as gaps so that the file can be written back
// byte for byte.
struct SplitCard {
    std::vector<std::string_view> lines;  // BEGIN first, END last
    std::size_t firstLineNumber;          // 1-based, of BEGIN
};

struct SplitDocument {
    // gaps[i] stands before cards[i]; gaps.back() follows the last card, up to end.
    std::vector<std::string_view> gaps;
    std::vector<SplitCard> cards;
    std::size_t end = 0;            // where the split stopped: the end of the bytes, or stopAt
    std::size_t endLineNumber = 0;  // physical lines before end
};

// Where a split begins: the start of a line outside every card, and the number of physical
// lines before it. Line numbers in the result count from there.
struct SplitStart {
    std::size_t position = 0;
    std::size_t lineNumber = 0;
};

struct SplitError {
    std::size_t lineNumber;
    const char* message;
};

// Splits bytes into cards, or reports the first structural fault: a card without END, an
// END without BEGIN, a BEGIN inside a card, a BEGIN or END line with more text after it. With a
// stopAt, the split ends at the first line outside every card that starts at or after stopAt, so
// that a later split can go on from there.
[[nodiscard]] bool Split(std::string_view bytes, SplitDocument& document, SplitError& error,
                         SplitStart start = {}, std::size_t stopAt = std::string_view::npos);

}  // namespace orvantis::vcard
