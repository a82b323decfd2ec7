#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvantis {

// One row of a mapping table: an old address, its new one, and the new display name where the
// table gives one; line is the row's first line in the file.
struct AddressTableRow {
    std::string oldAddress;
    std::string newAddress;
    std::string displayName;
    std::size_t line = 0;
};

// A problem of a table's row, at its line.
struct AddressTableWarning {
    std::size_t line;
    std::string text;
};

// A mapping table: a CSV file (RFC 4180: fields split by commas, a field in double quotes may
// hold commas, line breaks and "" for a quote; rows end with CR LF or LF) of rows
// "old address,new address[,new display name]", with an optional header row (a first row
// whose first field holds no "@"). Read as instruction files are: UTF-8, UTF-16 with its
// mark, else Windows-1252. Old addresses are found by a hash of their ASCII-folded text, as
// the match keys compare.
class AddressTable {
  public:
    // The table in bytes; what of it cannot be used goes to warnings: a row that is not two
    // addresses, an old address given again (the first row counts), a new address that is
    // another row's old one (a chain: the run takes one step only).
    static AddressTable Parse(std::string_view bytes, std::vector<AddressTableWarning>& warnings);

    // The row whose old address equals address (a to z folded), or null.
    [[nodiscard]] const AddressTableRow* Find(std::string_view address) const;
    [[nodiscard]] const std::vector<AddressTableRow>& Rows() const { return rows_; }

    AddressTable() = default;
    AddressTable(AddressTable&& other) noexcept;
    AddressTable& operator=(AddressTable&&) = delete;
    AddressTable(const AddressTable&) = delete;
    AddressTable& operator=(const AddressTable&) = delete;

  private:
    struct FoldedHash {
        std::size_t operator()(std::string_view text) const noexcept;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    void Index();

    std::vector<AddressTableRow> rows_;
    // Views of rows_' old addresses, which never move once the table is read.
    std::unordered_map<std::string_view, std::size_t, FoldedHash, FoldedEqual> byOld_;
};

}  // namespace orvantis
