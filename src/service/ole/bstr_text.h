#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <oleauto.h>

#include <string>
#include <string_view>

namespace orvantis::ole {

// A BSTR that frees itself, made from UTF-8 text: every character travels, where a single-byte
// code page would turn those outside it into '?'.
class Bstr {
  public:
    explicit Bstr(std::string_view text);
    ~Bstr() { ::SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    // Gives the string up to the caller, who frees it (as a VARIANT's owner does).
    [[nodiscard]] BSTR Release();

  private:
    BSTR text_;
};

// The text of a BSTR as UTF-8 (a null BSTR is empty text).
[[nodiscard]] std::string TextOf(BSTR text);

}  // namespace orvantis::ole
