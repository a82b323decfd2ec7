#include "parse_book.h"

#include <future>
#include <optional>

namespace orvantis::vcard_book {

namespace {

constexpr std::size_t kNoCut = std::string_view::npos;

// One stretch of the book, split, with its cards' fields read and put in display order.
struct Part {
    vcard::SplitDocument document;
    vcard::SplitError error{};
    bool ok = false;
    std::vector<Card> cards;
    std::optional<DisplayOrder::SortedRun> sorted;
    TextArena decoded;
};

Part ParsePart(std::string_view bytes, vcard::SplitStart start, std::size_t stopAt) {
    Part part;
    part.ok = vcard::Split(bytes, part.document, part.error, start, stopAt);
    if (!part.ok) return part;
    part.cards.resize(part.document.cards.size());
    for (std::size_t i = 0; i < part.cards.size(); ++i) {
        Card& card = part.cards[i];
        card.lines = std::move(part.document.cards[i].lines);
        card.arrival = i;
        ReadCardFields(card, part.decoded);
    }
    part.document.cards = {};
    part.sorted.emplace(part.cards);
    return part;
}

// The start of a BEGIN:VCARD line in the second half of bytes, or kNoCut. A line starts
// after LF, or after a lone CR in a book whose lines end so.
std::size_t MiddleCardStart(std::string_view bytes) {
    constexpr std::string_view kBegin = "BEGIN:VCARD";
    for (std::size_t found = bytes.find(kBegin, bytes.size() / 2 + 1);
         found != std::string_view::npos; found = bytes.find(kBegin, found + 1)) {
        if (bytes[found - 1] == '\n' || bytes[found - 1] == '\r') return found;
    }
    return kNoCut;
}

// Appends the part that follows what book holds; the two meet inside one gap.
void Append(ParsedBook& book, Part&& part) {
    const auto& gaps = part.document.gaps;
    if (book.gaps.empty()) {
        book.gaps = gaps;
    } else {
        std::string_view& meeting = book.gaps.back();
        meeting = {meeting.data(), meeting.size() + gaps.front().size()};
        book.gaps.insert(book.gaps.end(), gaps.begin() + 1, gaps.end());
    }
    // Arrival counts on from the cards before.
    std::size_t before = 0;
    for (const auto& earlier : book.parts) before += earlier.size();
    part.sorted->ShiftArrivals(before);
    book.parts.push_back(std::move(part.cards));
    book.sorted.push_back(std::move(*part.sorted));
    book.decoded.Absorb(std::move(part.decoded));
}

// Appends part, or reports its fault with line numbers counted from the start of the book.
bool Take(ParsedBook& book, Part&& part, std::size_t linesBefore, vcard::SplitError& error) {
    if (!part.ok) {
        error = {part.error.lineNumber + linesBefore, part.error.message};
        return false;
    }
    Append(book, std::move(part));
    return true;
}

}  // namespace

bool ParseBook(std::string_view bytes, ParsedBook& book, vcard::SplitError& error,
               std::size_t parallelFrom) {
    book = {};
    const std::size_t cut = bytes.size() >= parallelFrom ? MiddleCardStart(bytes) : kNoCut;
    if (cut == kNoCut) return Take(book, ParsePart(bytes, {}, kNoCut), 0, error);
    auto second =
        std::async(std::launch::async, ParsePart, bytes, vcard::SplitStart{cut, 0}, kNoCut);
    Part first = ParsePart(bytes, {}, cut);
    const vcard::SplitStart end{first.document.end, first.document.endLineNumber};
    if (!Take(book, std::move(first), 0, error)) return false;
    if (end.position == cut) return Take(book, second.get(), end.lineNumber, error);
    // The cut fell inside a card or a continued line: the rest is read on from the end.
    return Take(book, ParsePart(bytes, end, kNoCut), 0, error);
}

}  // namespace orvantis::vcard_book
