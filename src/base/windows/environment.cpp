/*
 * Reads an environment variable as UTF-8; an unset and an empty one both give an empty string.
 */
#include "base/environment.h"

#include "base/windows/windows_text.h"

namespace orvantis {

std::string EnvironmentVariable(const char* name) {
    const std::wstring wideName = windows::Wide(name);
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (length == 0) return {};
    std::wstring value(length, L'\0');
    // The first length counts the ending null, this one does not: "abc" gives 4, then 3.
    value.resize(::GetEnvironmentVariableW(wideName.c_str(), value.data(), length));
    return windows::Utf8(value);
}

}  // namespace orvantis
