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

// Marked UTF-16 made UTF-8 without the mark, only where that loses nothing: nothing for bytes
// without a mark, of odd length, or with a surrogate without its partner.
[[nodiscard]] std::optional<std::string> Utf8FromMarkedUtf16Exactly(std::string_view bytes);

// UTF-8 text as UTF-16 in order, the mark first: the inverse of Utf8FromMarkedUtf16Exactly.
// Bytes that do not form UTF-8 become U+FFFD.
[[nodiscard]] std::string MarkedUtf16FromUtf8(std::string_view text, Utf16Order order);

}  // namespace orvantis
