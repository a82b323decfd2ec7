#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvantis {

// Text saved as UTF-16 (as Windows editors save "Unicode" files) made UTF-8: bytes that
// start with a UTF-16 byte-order mark, little-endian (FF FE) or big-endian (FE FF), come back
// as UTF-8 without the mark; any other bytes as nothing. A surrogate without its partner
// becomes U+FFFD, and a lone last byte is dropped.
[[nodiscard]] std::optional<std::string> Utf8FromMarkedUtf16(std::string_view bytes);

}  // namespace orvantis
