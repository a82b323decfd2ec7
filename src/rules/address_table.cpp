/*
 * Reads a mapping table from CSV bytes into rows, with a hash index over their old addresses that
 * ignores ASCII letter case. Read decodes the text, lets ReadRecords cut it into fields and hands
 * good rows to Add; a row it cannot use becomes a warning and reading goes on. Add and Find both
 * go through SlotOf, so they agree on where an address belongs.
 */
#include "rules/address_table.h"

#include <algorithm>

#include "base/email_address_check.h"
#include "base/text.h"
#include "base/utf16_text.h"
#include "base/utf8.h"
#include "base/windows1252.h"

namespace orvantis {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Folds the letters A to Z before hashing, because addresses that SlotOf compares as equal must
// start their probe at the same slot.
std::uint64_t FoldedHash(std::string_view text) noexcept {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
    }
    // MurmurHash3's finalizer: the slot comes from the low bits, which must depend on every byte.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

// The high half of a hash, kept in its slot so that most probes never touch the rows.
std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// Hands each record of CSV text (RFC 4180, with LF accepted for CR LF; blank lines passed
// over) to take, with the line it starts on.
template <typename Take>
void ReadRecords(std::string_view text, Take take) {
    std::vector<std::string> fields;
    std::size_t line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        fields.assign(1, std::string());
        const std::size_t first = line;
        bool quoted = false;
        bool begun = false;  // the field has begun
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (quoted) {
                if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                    fields.back() += '"';
                    ++at;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    // A line end inside quotes belongs to the field, but still counts, so that
                    // later warnings name the right line.
                    if (c == '\n') ++line;
                    fields.back() += c;
                }
            } else if (c == '"' && !begun) {
                quoted = begun = true;
            } else if (c == ',') {
                fields.emplace_back();
                begun = false;
            } else if (c == '\n' || c == '\r') {
                // The break skips the loop's own ++at, so the whole line end is stepped over here:
                // two bytes for CR LF, else one.
                at += c == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
                ++line;
                break;
            } else {
                // Plain text up to the next comma, line end or quote, in one piece.
                const auto end = std::min(text.find_first_of(",\r\n\"", at), text.size());
                // A quote inside a begun field, as in ab"c, makes end equal to at; one byte is
                // then taken as plain text, so the loop still moves on.
                fields.back().append(text.substr(at, std::max<std::size_t>(end - at, 1)));
                // Stops one byte short, as the loop's ++at follows: text from 5 with a comma at 8
                // leaves at on 7, then 8.
                at = std::max(end, at + 1) - 1;
                begun = true;
            }
        }
        if (fields.size() == 1 && TrimBlanks(fields[0]).empty()) continue;
        for (auto& field : fields) {
            const std::string_view trimmed = TrimBlanks(field);
            if (trimmed.size() != field.size()) field = std::string(trimmed);
        }
        take(fields, first);
    }
}

// UTF-8 is tried before Windows-1252, which would turn the bytes of a UTF-8 letter into several
// wrong ones.
std::string DecodedText(std::string_view bytes) {
    if (auto text = Utf8FromMarkedUtf16(bytes)) return std::move(*text);
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return IsUtf8(bytes) ? std::string(bytes) : Utf8FromWindows1252(bytes);
}

}  // namespace

std::shared_ptr<const AddressTable> AddressTable::Read(std::string_view bytes,
                                                       std::vector<AddressTableWarning>& warnings) {
    auto table = std::make_shared<AddressTable>();
    bool firstRecord = true;
    ReadRecords(DecodedText(bytes), [&](std::vector<std::string>& fields, std::size_t line) {
        // Only the first record may be a header, known by a first field without "@"; a later one
        // like it gets a warning.
        const bool header = firstRecord && fields[0].find('@') == std::string::npos;
        firstRecord = false;
        if (header) return;
        if (fields.size() < 2 || fields.size() > 3 || !IsEmailAddress(fields[0]) ||
            !IsEmailAddress(fields[1])) {
            warnings.push_back({line,
                                "not a row of an old address, a new address and maybe a "
                                "display name: the row is not used"});
            return;
        }
        AddressTableRow row{std::move(fields[0]), std::move(fields[1]),
                            fields.size() == 3 ? std::move(fields[2]) : std::string(), line};
        if (const AddressTableRow* first = table->Add(std::move(row))) {
            warnings.push_back(
                {line, Concat({first->oldAddress, " is already the old address of line ",
                               std::to_string(first->line), ": the row is not used"})});
        }
    });
    // Runs after all rows are in, as a new address may be an old one further down. With rows a to
    // b and b to c, a becomes b, not c. A row that maps an address to itself is passed over.
    for (const auto& row : table->rows_) {
        if (const AddressTableRow* next = table->Find(row.newAddress); next && next != &row) {
            warnings.push_back({row.line, Concat({row.newAddress, " is the old address of line ",
                                                  std::to_string(next->line),
                                                  ": a run takes one step, not both"})});
        }
    }
    return table;
}

// Gives the slot that holds the address, or the empty one where it would go. The mask needs a slot
// count that is a power of two and not zero, and the loop needs an empty slot to end on a miss.
std::size_t AddressTable::SlotOf(std::string_view address, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot held = slots_[slot];
        if (held.row == kEmpty) return slot;
        // Cheapest test first: the tag, then the full hash, then the text. Row numbers in slots
        // count from 1, hence the - 1.
        if (held.tag == Tag(hash) && hashes_[held.row - 1] == hash &&
            AsciiEqualsIgnoreCase(rows_[held.row - 1].oldAddress, address))
            return slot;
    }
}

// Gives null when the row was added, else the row already there, which stays as it is. Growing
// comes before SlotOf, since it moves the slots: with 64 of them the 32nd row still fits, and the
// 33rd makes it 128.
const AddressTableRow* AddressTable::Add(AddressTableRow row) {
    // Kept under half full, so that a probe ends soon.
    if (2 * (rows_.size() + 1) > slots_.size()) Grow();
    const std::uint64_t hash = FoldedHash(row.oldAddress);
    const std::size_t slot = SlotOf(row.oldAddress, hash);
    if (slots_[slot].row != kEmpty) return &rows_[slots_[slot].row - 1];
    rows_.push_back(std::move(row));
    hashes_.push_back(hash);
    slots_[slot] = {Tag(hash), static_cast<std::uint32_t>(rows_.size())};
    return nullptr;
}

// Places the rows anew by their stored hashes. No text is compared, as Add lets no address in
// twice.
void AddressTable::Grow() {
    slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        std::size_t slot = hashes_[row] & mask;
        while (slots_[slot].row != kEmpty) slot = (slot + 1) & mask;
        slots_[slot] = {Tag(hashes_[row]), static_cast<std::uint32_t>(row + 1)};
    }
}

const AddressTableRow* AddressTable::Find(std::string_view address) const {
    // A table without rows has no slots, and SlotOf would then index into nothing.
    if (slots_.empty()) return nullptr;
    const std::uint32_t held = slots_[SlotOf(address, FoldedHash(address))].row;
    return held == kEmpty ? nullptr : &rows_[held - 1];
}

}  // namespace orvantis
