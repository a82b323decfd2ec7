// libFuzzer target: any bytes parsed as one part and as two; the results must be the same,
// down to the views into the bytes and the line of the first fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "parsed_book_views.h"
#include "service/vcard_book/parse_book.h"

namespace {

using orvantis::vcard_book::ArrivalsInDisplayOrder;
using orvantis::vcard_book::Card;
using orvantis::vcard_book::CardsOf;
using orvantis::vcard_book::ParseBook;
using orvantis::vcard_book::ParsedBook;

// Parses the same bytes twice, divided differently, and aborts when the outcomes differ. Two
// accepted books are compared by gaps, display order and cards; two refusals by line number and
// message. Views are compared by pointer and length, not text, so a view of an identical line
// elsewhere in the input counts as a difference. This works only because both books are parsed
// from one buffer.
bool SameViews(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].data() != b[i].data() || a[i].size() != b[i].size()) return false;
    }
    return true;
}

bool SameBooks(ParsedBook& a, ParsedBook& b) {
    const auto aCards = CardsOf(a);
    const auto bCards = CardsOf(b);
    if (!SameViews(a.gaps, b.gaps) || aCards.size() != bCards.size()) return false;
    if (ArrivalsInDisplayOrder(a) != ArrivalsInDisplayOrder(b)) return false;
    // The card counts were found equal above, so one index is valid for both lists.
    for (std::size_t i = 0; i < aCards.size(); ++i) {
        const Card& x = *aCards[i];
        const Card& y = *bCards[i];
        if (!SameViews(x.lines, y.lines) || x.displayName != y.displayName ||
            x.arrival != y.arrival || x.emailLine != y.emailLine || x.kind != y.kind)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ParsedBook one;
    ParsedBook two;
    orvantis::vcard::SplitError oneError{};
    orvantis::vcard::SplitError twoError{};
    // Only the last argument differs between the two calls: npos for one part, 0 for two, however
    // short the input.
    const bool oneOk = ParseBook(bytes, one, oneError, std::string_view::npos);
    const bool twoOk = ParseBook(bytes, two, twoError, 0);
    // When both calls refuse the input, the books are not compared, only the errors. Both refusing
    // alike is a pass.
    const bool same =
        oneOk == twoOk && (oneOk ? SameBooks(one, two)
                                 : oneError.lineNumber == twoError.lineNumber &&
                                       std::strcmp(oneError.message, twoError.message) == 0);
    if (!same) std::abort();
    return 0;
}
