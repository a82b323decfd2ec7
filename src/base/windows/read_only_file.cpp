/*
 * Gives read access to a file at chosen offsets through one handle, held from constructor to
 * destructor. A failed open throws from the constructor, so the other methods always meet an open
 * handle.
 */
#include "base/read_only_file.h"

#include "base/file_error.h"
#include "base/path_text.h"
#include "base/windows/system_path.h"
#include "base/windows/windows_text.h"

namespace orvantis {

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// Others may read, rename or delete the file meanwhile, but not open it for writing; a writer
// already there makes the open fail.
ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : path_(path),
      handle_(reinterpret_cast<std::intptr_t>(::CreateFileW(
          windows::SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (Handle(handle_) == INVALID_HANDLE_VALUE) Fail(windows::SystemMessage(::GetLastError()));
}

ReadOnlyFile::~ReadOnlyFile() { ::CloseHandle(Handle(handle_)); }

std::uintmax_t ReadOnlyFile::Size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(Handle(handle_), &size)) Fail(windows::SystemMessage(::GetLastError()));
    return static_cast<std::uintmax_t>(size.QuadPart);
}

// Returns less than length only at the end of the file: in a file of 100 bytes, offset 90 and
// length 20 give 10.
std::size_t ReadOnlyFile::ReadAt(char* buffer, std::size_t offset, std::size_t length) const {
    std::size_t done = 0;
    while (done < length) {
        // A read at an offset of its own: several threads may read the one handle at once.
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        // The position is split into 32-bit halves: 5 GiB becomes OffsetHigh 1 and Offset 1 GiB.
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(Handle(handle_), buffer + done, want, &got, &at)) {
            // With an OVERLAPPED offset, a read starting at the end fails with this code instead
            // of succeeding with zero bytes.
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            Fail(windows::SystemMessage(::GetLastError()));
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void ReadOnlyFile::Fail(const std::string& why) const {
    throw FileError("Cannot read " + PathText(path_) + ": " + why);
}

}  // namespace orvantis
