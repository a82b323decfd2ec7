#include "base/program_home.h"

#include <windows.h>

#include <optional>

namespace orvantis {

namespace {

std::optional<std::filesystem::path> Variable(const wchar_t* name) {
    const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (length <= 1) return std::nullopt;
    std::wstring value(length, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), length));
    return std::filesystem::path(value);
}

std::filesystem::path WindowsDirectory() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
    return std::filesystem::path(std::wstring(folder, length < MAX_PATH ? length : 0));
}

}  // namespace

// %ORVANTIS_HOME%; else the Windows directory when it holds ORVANTIS.SRI, where users of the
// earlier program keep it; else %APPDATA%\ORVANTIS.
std::filesystem::path ProgramHomeChoice() {
    if (auto home = Variable(L"ORVANTIS_HOME")) return *home;
    const auto windows = WindowsDirectory();
    std::error_code error;
    if (!windows.empty() && std::filesystem::exists(windows / "ORVANTIS.SRI", error))
        return windows;
    if (auto data = Variable(L"APPDATA")) return *data / "ORVANTIS";
    return std::filesystem::current_path(error) / "ORVANTIS";
}

}  // namespace orvantis
