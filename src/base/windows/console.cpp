#include "base/console.h"

#include <windows.h>

#include "base/windows/windows_text.h"

namespace orvantis {

namespace {

bool IsConsole(DWORD stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

// The console window's visible rows when both output streams go to it, else 0.
int SharedConsoleRows() {
    if (!IsConsole(STD_OUTPUT_HANDLE) || !IsConsole(STD_ERROR_HANDLE)) return 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Bottom - info.srWindow.Top + 1;
}

}  // namespace

ConsoleFacts PrepareConsole() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    return {IsConsole(STD_INPUT_HANDLE), IsConsole(STD_ERROR_HANDLE), IsConsole(STD_OUTPUT_HANDLE),
            SharedConsoleRows()};
}

// The wide command line, not argv, whose text is in the system's code page.
std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(windows::Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace orvantis
