#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
// mark, else Windows-1252. Old addresses are found by a hash of their text with a to z folded,
// as the match keys compare, in a table of open addressing over the rows (no node a row).
class AddressTable {
  public:
    // The table in bytes; what of it cannot be used goes to warnings: a row that is not two
    // addresses, an old address given again (the first row counts), a new address that is
    // another row's old one (a chain: the run takes one step only).
    static std::shared_ptr<const AddressTable> Read(std::string_view bytes,
                                                    std::vector<AddressTableWarning>& warnings);

    // The row whose old address equals address (a to z folded), or null.
    [[nodiscard]] const AddressTableRow* Find(std::string_view address) const;
    [[nodiscard]] const std::vector<AddressTableRow>& Rows() const { return rows_; }

  private:
    static constexpr std::uint32_t kEmpty = 0;
    // The slot of the row whose old address is address (hash: FoldedHash of it): the slot
    // that holds it, else the empty one where it would go.
    [[nodiscard]] std::size_t SlotOf(std::string_view address, std::uint64_t hash) const;
    // Adds row unless its old address is there: gives the row that holds it, else null.
    const AddressTableRow* Add(AddressTableRow row);
    void Grow();

    std::vector<AddressTableRow> rows_;
    std::vector<std::uint64_t> hashes_;  // of each row's old address
    struct Slot {
        std::uint32_t tag = 0;       // the high half of the row's hash
        std::uint32_t row = kEmpty;  // the row's index + 1
    };
    std::vector<Slot> slots_;  // a power of two long
};

}  // namespace orvantis
