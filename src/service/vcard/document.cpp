#include "document.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "service/vcard/property_line.h"

namespace orvantis::vcard {

namespace {

// Reads logical lines off the bytes, counting physical lines.
class LineReader {
  public:
    LineReader(std::string_view bytes, SplitStart start)
        : bytes_(bytes), position_(start.position), lineNumber_(start.lineNumber) {
        // A byte-order mark stays in the first gap.
        if (position_ == 0 && bytes_.starts_with("\xEF\xBB\xBF")) position_ = 3;
    }

    [[nodiscard]] bool AtEnd() const { return position_ >= bytes_.size(); }
    [[nodiscard]] std::size_t Position() const { return position_; }
    [[nodiscard]] std::size_t LineNumber() const { return lineNumber_; }

    std::string_view Next() {
        const std::size_t start = position_;
        bool softBreaks = false;
        bool first = true;
        do {
            const std::size_t lineStart = position_;
            position_ = PhysicalLineEnd(position_);
            ++lineNumber_;
            if (first)
                softBreaks =
                    HeadNamesQuotedPrintable(bytes_.substr(lineStart, position_ - lineStart));
            first = false;
        } while (!AtEnd() &&
                 (IsFold(position_) || (softBreaks && EndsWithSoftBreak(start, position_))));
        return bytes_.substr(start, position_ - start);
    }

  private:
    // A physical line ends with LF, CR LF or a CR alone (old Mac files).
    std::size_t PhysicalLineEnd(std::size_t from) {
        if (!searched_ || nextNewline_ < from) {
            searched_ = true;
            // Remembered, so that a file without LF is searched through once, not once a line.
            const void* newline = std::memchr(bytes_.data() + from, '\n', bytes_.size() - from);
            nextNewline_ =
                newline == nullptr
                    ? bytes_.size()
                    : static_cast<std::size_t>(static_cast<const char*>(newline) - bytes_.data());
        }
        const void* cr = std::memchr(bytes_.data() + from, '\r', nextNewline_ - from);
        if (cr != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes_.data());
            if (at + 1 != nextNewline_) return at + 1;
        }
        return std::min(nextNewline_ + 1, bytes_.size());
    }

    bool IsFold(std::size_t at) const { return bytes_[at] == ' ' || bytes_[at] == '\t'; }

    bool EndsWithSoftBreak(std::size_t start, std::size_t end) const {
        std::size_t last = end;
        while (last > start && (bytes_[last - 1] == '\n' || bytes_[last - 1] == '\r')) --last;
        return last > start && bytes_[last - 1] == '=';
    }

    std::string_view bytes_;
    std::size_t position_;
    std::size_t lineNumber_;
    bool searched_ = false;
    std::size_t nextNewline_ = 0;  // once searched_: the first LF at or after the line read
                                   // last, or the end
};

bool IsMarker(std::string_view line, std::string_view marker) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r' || line[end - 1] == ' ' ||
                       line[end - 1] == '\t')) {
        --end;
    }
    return AsciiEqualsIgnoreCase(line.substr(0, end), marker);
}

// A line that starts as a marker but goes on, as two files joined without the first one's
// last line ending give ("END:VCARDBEGIN:VCARD").
bool IsMarkerWithMore(std::string_view line, std::string_view marker) {
    return line.size() > marker.size() &&
           AsciiEqualsIgnoreCase(line.substr(0, marker.size()), marker) && !IsMarker(line, marker);
}

}  // namespace

bool Split(std::string_view bytes, SplitDocument& document, SplitError& error, SplitStart start,
           std::size_t stopAt) {
    document = {};
    LineReader reader(bytes, start);
    std::size_t gapStart = start.position;
    SplitCard* card = nullptr;
    // The lines of the card being read; copied out at its END, so that each card's lines
    // take one allocation of the exact size.
    std::vector<std::string_view> lines;
    while (!reader.AtEnd() && (card != nullptr || reader.Position() < stopAt)) {
        const std::size_t lineStart = reader.Position();
        const std::size_t lineNumber = reader.LineNumber() + 1;
        const std::string_view line = reader.Next();
        if (IsMarkerWithMore(line, "BEGIN:VCARD") || IsMarkerWithMore(line, "END:VCARD")) {
            error = {lineNumber, "text after BEGIN:VCARD or END:VCARD on its line"};
            return false;
        }
        if (card == nullptr) {
            if (IsMarker(line, "BEGIN:VCARD")) {
                document.gaps.push_back(bytes.substr(gapStart, lineStart - gapStart));
                card = &document.cards.emplace_back(SplitCard{{}, lineNumber});
                lines.assign(1, line);
            } else if (IsMarker(line, "END:VCARD")) {
                error = {lineNumber, "END:VCARD without BEGIN:VCARD"};
                return false;
            }
            continue;
        }
        if (IsMarker(line, "BEGIN:VCARD")) {
            // A card inside a card would give the outer card the inner one's fields.
            error = {lineNumber, "BEGIN:VCARD inside a card"};
            return false;
        }
        lines.push_back(line);
        if (IsMarker(line, "END:VCARD")) {
            card->lines.assign(lines.begin(), lines.end());
            card = nullptr;
            gapStart = reader.Position();
        }
    }
    if (card != nullptr) {
        error = {card->firstLineNumber, "BEGIN:VCARD without END:VCARD"};
        return false;
    }
    document.end = reader.Position();
    document.endLineNumber = reader.LineNumber();
    document.gaps.push_back(bytes.substr(gapStart, document.end - gapStart));
    return true;
}

}  // namespace orvantis::vcard
