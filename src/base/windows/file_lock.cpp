#include "base/file_lock.h"

#include "base/windows/system_path.h"
#include "base/windows/windows_text.h"

namespace orvantis {

namespace {

// The process id the lock file names ("" when unreadable). The holder's lock covers only the
// byte range past the id, so the id stays readable.
std::string HolderOf(HANDLE file) {
    char text[32] = {};
    DWORD read = 0;
    OVERLAPPED at{};
    if (!::ReadFile(file, text, sizeof text - 1, &read, &at) || read == 0) return {};
    std::string holder(text, read);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    return holder;
}

constexpr DWORD kLockedOffset = 1u << 30;  // past any process id written at the start

}  // namespace

FileLock::FileLock(const std::filesystem::path& path) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = ::CreateFileW(windows::SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        file = ::CreateFileW(windows::SystemPath(path).c_str(), GENERIC_READ, share, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) return;
    }
    if (file == INVALID_HANDLE_VALUE)
        throw FileLockError(FileLockError::Kind::Open, windows::SystemMessage(::GetLastError()));
    OVERLAPPED at{};
    at.Offset = kLockedOffset;
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = ::GetLastError();
        const std::string holder = HolderOf(file);
        ::CloseHandle(file);
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
            throw FileLockError(FileLockError::Kind::Lock, windows::SystemMessage(error));
        throw FileLockError(FileLockError::Kind::Held, holder);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    const std::string pid = std::to_string(::GetCurrentProcessId()) + "\n";
    DWORD written = 0;
    OVERLAPPED start{};
    if (::WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, &start))
        ::SetEndOfFile(file);  // only for another program's message: the lock holds either way
}

FileLock::~FileLock() {
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace orvantis
