#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvantis {

// The byte order of text saved as UTF-16 with a byte-order mark (as Windows editors and some
// address book programs save "Unicode" files): FF FE little-endian, FE FF big-endian.
enum class Utf16Order { LittleEndian, BigEndian };

// The order that the mark at the start of bytes gives; nothing when bytes start with none.
[[nodiscard]] std::optional<Utf16Order> Utf16OrderOf(std::string_view bytes);

// Marked UTF-16 made UTF-8, without the mark; any other bytes as nothing. A surrogate without
// its partner becomes U+FFFD, and a lone last byte is dropped.
[[nodiscard]] std::optional<std::string> Utf8FromMarkedUtf16(std::string_view bytes);

// How a file holds UTF-16: its order, and whether a mark comes first. Some programs save
// "Unicode" without the mark.
struct Utf16Form {
    Utf16Order order;
    bool marked = true;
    friend bool operator==(const Utf16Form&, const Utf16Form&) = default;
};

// The form of bytes that are UTF-16: the mark's, else the order that zero bytes give when the
// text starts as ASCII in UTF-16 does (its first 8 units an ASCII character and a zero byte
// each) and, in its first 4 KiB, zero bytes stand on that side of a unit only. Nothing for other
// bytes: text in UTF-8 has no zero bytes.
[[nodiscard]] std::optional<Utf16Form> Utf16FormOf(std::string_view bytes);

// UTF-16 of form made UTF-8 without the mark, only where that loses nothing: nothing for bytes
// of odd length, without the mark the form has, or with a surrogate without its partner.
[[nodiscard]] std::optional<std::string> Utf8FromUtf16Exactly(std::string_view bytes,
                                                              Utf16Form form);

// UTF-8 text as UTF-16 of form, the mark first where it has one: the inverse of
// Utf8FromUtf16Exactly. Bytes that do not form UTF-8 become U+FFFD.
[[nodiscard]] std::string Utf16FromUtf8(std::string_view text, Utf16Form form);

}  // namespace orvantis
