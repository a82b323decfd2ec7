#include "base/program_home.h"

#include <windows.h>

#include "base/environment.h"
#include "base/path_text.h"

namespace orvantis {

namespace {

std::filesystem::path WindowsDirectory() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
    return std::filesystem::path(std::wstring(folder, length < MAX_PATH ? length : 0));
}

}  // namespace

// %ORVANTIS_HOME%; else the Windows directory when it holds ORVANTIS.SRI, since an
// administrator may place a shared instruction file there; else %APPDATA%\ORVANTIS.
std::filesystem::path ProgramHomeChoice() {
    if (const auto home = EnvironmentVariable("ORVANTIS_HOME"); !home.empty())
        return Utf8Path(home);
    const auto windows = WindowsDirectory();
    std::error_code error;
    if (!windows.empty() && std::filesystem::exists(windows / "ORVANTIS.SRI", error))
        return windows;
    if (const auto data = EnvironmentVariable("APPDATA"); !data.empty())
        return Utf8Path(data) / "ORVANTIS";
    return std::filesystem::current_path(error) / "ORVANTIS";
}

}  // namespace orvantis
