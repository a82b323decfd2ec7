#pragma once

#include <string>
#include <string_view>

namespace orvantis {

// Text saved in Windows-1252 (what Windows editors save as "ANSI" in the West) made UTF-8:
// bytes below 0x80 stay, 0x80 to 0x9F are the code page's printable characters (the five
// bytes it leaves undefined become the C1 controls of the same number, as Windows makes them),
// and 0xA0 to 0xFF are Latin-1.
[[nodiscard]] std::string Utf8FromWindows1252(std::string_view bytes);

// Whether bytes are well-formed UTF-8 throughout.
[[nodiscard]] bool IsUtf8(std::string_view bytes) noexcept;

}  // namespace orvantis
