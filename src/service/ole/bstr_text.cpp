/*
 * Converts between UTF-8 text and BSTRs, by way of UTF-16 in both directions.
 */
#include "service/ole/bstr_text.h"

#include <new>

#include "base/windows/windows_text.h"

namespace orvantis::ole {

Bstr::Bstr(std::string_view text) {
    const std::wstring wide = windows::Wide(text);
    text_ = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (text_ == nullptr) throw std::bad_alloc();
}

BSTR Bstr::Release() {
    BSTR text = text_;
    // The destructor then frees null, which does nothing, and the caller's string stays valid.
    text_ = nullptr;
    return text;
}

std::string TextOf(BSTR text) {
    if (text == nullptr) return {};
    return windows::Utf8(std::wstring_view(text, ::SysStringLen(text)));
}

}  // namespace orvantis::ole
