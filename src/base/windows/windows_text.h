#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvantis::windows {

// UTF-8, the program's text, to and from the UTF-16 of the system's calls. Text that is not
// valid UTF-8 or UTF-16 keeps its other characters; each invalid part becomes U+FFFD.
[[nodiscard]] std::wstring Wide(std::string_view text);
[[nodiscard]] std::string Utf8(std::wstring_view text);

// The system's text for an error code (GetLastError, an HRESULT), without its line end; the
// code in hexadecimal when the system has no text for it.
[[nodiscard]] std::string SystemMessage(DWORD code);

}  // namespace orvantis::windows
