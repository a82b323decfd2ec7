// orvantis.exe: the main window on Windows; "orvantis.exe /AUTO" is the unattended run.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "base/program_home.h"
#include "base/windows/windows_text.h"
#include "service/session_factory.h"
#include "shell/win32/form1_window.h"

namespace {

// The command line as UTF-8, the program first.
std::vector<std::string> Arguments() {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(orvantis::windows::Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    orvantis::form::FormEnvironment environment{
        [](const std::string& address, const orvantis::SessionOptions& options) {
            return orvantis::CreateSession(address, options);
        },
        Arguments(), [] { return orvantis::ProgramHome(); }};
    orvantis::win32::Form1Window window(instance, std::move(environment));
    window.Show(showCommand);
    return window.Run();
}
