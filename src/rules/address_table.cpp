#include "rules/address_table.h"

#include "base/email_address_check.h"
#include "base/text.h"
#include "base/utf16_text.h"
#include "base/utf8.h"
#include "base/windows1252.h"

namespace orvantis {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Record {
    std::vector<std::string> fields;
    std::size_t line;
};

// The records of CSV text (RFC 4180, with LF accepted for CR LF and blank lines passed over).
std::vector<Record> ReadRecords(std::string_view text) {
    std::vector<Record> records;
    std::size_t line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        Record record{{std::string()}, line};
        bool quoted = false;
        bool field = false;  // the field has begun
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (quoted) {
                if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                    record.fields.back() += '"';
                    ++at;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    if (c == '\n') ++line;
                    record.fields.back() += c;
                }
            } else if (c == '"' && !field) {
                quoted = field = true;
            } else if (c == ',') {
                record.fields.emplace_back();
                field = false;
            } else if (c == '\n' || c == '\r') {
                at += c == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
                ++line;
                break;
            } else {
                record.fields.back() += c;
                field = true;
            }
        }
        const bool blank = record.fields.size() == 1 && TrimBlanks(record.fields[0]).empty();
        if (!blank) records.push_back(std::move(record));
    }
    return records;
}

std::string DecodedText(std::string_view bytes) {
    if (auto text = Utf8FromMarkedUtf16(bytes)) return std::move(*text);
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return IsUtf8(bytes) ? std::string(bytes) : Utf8FromWindows1252(bytes);
}

}  // namespace

AddressTable::AddressTable(AddressTable&& other) noexcept : rows_(std::move(other.rows_)) {
    // The index views the rows' strings, which a move of a short string would not carry along.
    Index();
    other.byOld_.clear();
}

AddressTable AddressTable::Parse(std::string_view bytes,
                                 std::vector<AddressTableWarning>& warnings) {
    AddressTable table;
    const std::string text = DecodedText(bytes);
    auto records = ReadRecords(text);
    std::size_t first = 0;
    if (!records.empty() && records[0].fields[0].find('@') == std::string::npos) first = 1;
    for (std::size_t r = first; r < records.size(); ++r) {
        auto& fields = records[r].fields;
        const std::size_t line = records[r].line;
        for (auto& value : fields) value = std::string(TrimBlanks(value));
        if (fields.size() < 2 || fields.size() > 3 || !IsEmailAddress(fields[0]) ||
            !IsEmailAddress(fields[1])) {
            warnings.push_back({line,
                                "not a row of an old address, a new address and maybe a "
                                "display name: the row is not used"});
            continue;
        }
        table.rows_.push_back({std::move(fields[0]), std::move(fields[1]),
                               fields.size() == 3 ? std::move(fields[2]) : std::string(), line});
    }
    // An old address given again: the first row counts. Found before any row moves, since
    // the map views the rows' texts.
    auto& rows = table.rows_;
    std::vector<bool> repeated(rows.size());
    {
        std::unordered_map<std::string_view, std::size_t, FoldedHash, FoldedEqual> seen;
        for (std::size_t index = 0; index < rows.size(); ++index) {
            const auto [found, added] = seen.try_emplace(rows[index].oldAddress, rows[index].line);
            if (added) continue;
            repeated[index] = true;
            warnings.push_back(
                {rows[index].line,
                 Concat({rows[index].oldAddress, " is already the old address of line ",
                         std::to_string(found->second), ": the row is not used"})});
        }
    }
    std::size_t kept = 0;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (repeated[index]) continue;
        if (kept != index) rows[kept] = std::move(rows[index]);
        ++kept;
    }
    rows.resize(kept);
    table.Index();
    for (const auto& row : table.rows_) {
        if (const AddressTableRow* next = table.Find(row.newAddress); next && next != &row) {
            warnings.push_back({row.line, Concat({row.newAddress, " is the old address of line ",
                                                  std::to_string(next->line),
                                                  ": a run takes one step, not both"})});
        }
    }
    return table;
}

void AddressTable::Index() {
    byOld_.clear();
    byOld_.reserve(rows_.size());
    for (std::size_t index = 0; index < rows_.size(); ++index)
        byOld_.try_emplace(rows_[index].oldAddress, index);
}

const AddressTableRow* AddressTable::Find(std::string_view address) const {
    const auto found = byOld_.find(address);
    return found == byOld_.end() ? nullptr : &rows_[found->second];
}

std::size_t AddressTable::FoldedHash::operator()(std::string_view text) const noexcept {
    std::size_t hash = 14695981039346656037ull;
    for (const char c : text) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
    }
    return hash;
}

bool AddressTable::FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    return AsciiEqualsIgnoreCase(a, b);
}

}  // namespace orvantis
