/*
 * Writes new content to a temporary file in the target's folder and then moves it to its final
 * name, so the target is not touched while bytes are still being written. The constructor creates
 * the temporary file, WriteToTemporary fills it, Finish flushes and closes it, and a commit moves
 * it. Two fields carry the state: handle_ is -1 once the file is closed, and a non-empty
 * temporary_ names a file the destructor must still delete. Failures are read from GetLastError,
 * so that read has to come before another system call can change it.
 */
#include "base/durable_file.h"

#include <functional>

#include "base/durable_file_platform.h"
#include "base/file_error.h"
#include "base/path_text.h"
#include "base/windows/system_path.h"
#include "base/windows/windows_text.h"

namespace orvantis {

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::string LastErrorText() { return windows::SystemMessage(::GetLastError()); }

// WriteFile takes a 32-bit count, so bytes go out in pieces of at most 1 GiB: 2.5 GiB takes pieces
// of 1, 1 and 0.5. Moving on by what was written, not by what was asked, also carries on after a
// short write.
void WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), want, &written, nullptr))
            throw FileError(LastErrorText());
        bytes.remove_prefix(written);
    }
}

// CREATE_NEW fails when the name exists, which lets the constructor move on to another name. The
// share mode of 0 keeps other programs from opening the file until it is closed.
HANDLE CreateNew(const std::filesystem::path& path) {
    return ::CreateFileW(windows::SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Calls call until it succeeds, or fails for another reason than a file held open by another
// program (a virus scanner, an indexer), which is waited for up to a second.
bool RetriedWhileInUse(const std::function<bool()>& call) {
    for (int attempt = 0;; ++attempt) {
        if (call()) return true;
        const DWORD error = ::GetLastError();
        const bool inUse = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                           error == ERROR_UNABLE_TO_REMOVE_REPLACED;
        // Attempts 0 to 20 make 21 calls with 20 pauses of 50 ms between them, one second in all.
        if (!inUse || attempt == 20) return false;
        ::Sleep(50);
        ::SetLastError(error);
    }
}

// Judges the last failed call of this thread, so it must be asked directly after a create or move
// has failed.
bool NameTaken() {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace

// Zero-padded fields give a fixed width, so stamps sort by time as plain text: 9:05:07 ends in
// 090507.
std::string LocalTimeStamp() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return text;
}

// Asking for attributes only, with all sharing allowed, lets this look at a file that others hold
// open. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder too.
FileStamp StampOf(const std::filesystem::path& path) {
    HANDLE file = ::CreateFileW(windows::SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
    // Taken before CloseHandle, which could replace the error code.
    const std::string why = read ? "" : LastErrorText();
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    if (!read) throw FileError("Cannot read " + PathText(path) + ": " + why);
    // Puts two 32-bit halves together: high 1 and low 5 give 4294967301.
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    // FILETIME counts 100 ns steps.
    const auto written =
        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    // The file index tells apart two files of one volume that agree in size and time, such as a
    // file and its replacement.
    return {join(info.nFileSizeHigh, info.nFileSizeLow), static_cast<std::int64_t>(written * 100),
            join(info.nFileIndexHigh, info.nFileIndexLow)};
}

// Names are the prefix, the process id and the tick count plus the attempt, so a taken name ending
// in 5000 is followed by 5001 or higher. Only a taken name is tried again; another error, such as
// a missing folder, fails at once.
DurableFile::DurableFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::wstring prefix =
        windows::Wide(TemporaryPrefixOf(target_) + std::to_string(::GetCurrentProcessId()) + "-");
    for (unsigned attempt = 0; handle_ == -1; ++attempt) {
        temporary_ =
            target_.parent_path() / (prefix + std::to_wstring(::GetTickCount64() + attempt));
        HANDLE file = CreateNew(temporary_);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
        } else if (!NameTaken() || attempt == 1000) {
            Fail("cannot create a temporary file: " + LastErrorText());
        }
    }
}

// Closing comes first: the file was opened without sharing, so it could not be deleted while the
// handle is open. After a successful commit temporary_ is empty and nothing is deleted.
DurableFile::~DurableFile() {
    if (handle_ != -1) ::CloseHandle(Handle(handle_));
    if (!temporary_.empty()) ::DeleteFileW(windows::SystemPath(temporary_).c_str());
}

void DurableFile::WriteToTemporary(std::string_view bytes) { WriteAll(Handle(handle_), bytes); }

// The system starts writing out on its own; FlushFileBuffers in Sync is what counts.
void DurableFile::StartWriteOut() {}

void DurableFile::Sync() {
    // Must come before FlushFileBuffers, which covers just the bytes that have reached the handle
    // by then.
    Flush();
    if (!::FlushFileBuffers(Handle(handle_))) Fail(LastErrorText());
}

void DurableFile::Finish() {
    Sync();
    const bool closed = ::CloseHandle(Handle(handle_));
    // Set before Fail can throw, so that the destructor does not close the handle a second time.
    handle_ = -1;
    if (!closed) Fail(LastErrorText());
}

void DurableFile::Commit() {
    // The old content is not wanted here, so the backup is removed; failing to remove it does not
    // undo the commit.
    if (const auto replaced = CommitExchanging()) {
        ::DeleteFileW(windows::SystemPath(*replaced).c_str());
    }
}

// ReplaceFileW gives the new file the target's ACL, owner and attributes, and keeps whatever
// stood at the target's name under the backup name. It is refused for a target that is not
// there and on some file systems; the new file is then renamed over the target.
std::optional<std::filesystem::path> DurableFile::CommitExchanging() {
    // The temporary file must be closed before it can be replaced or renamed, since its handle
    // shares nothing.
    Finish();
    const std::filesystem::path backup = temporary_.native() + L".replaced";
    const std::wstring target = windows::SystemPath(target_);
    const std::wstring temporary = windows::SystemPath(temporary_);
    const bool replaced = RetriedWhileInUse([&] {
        return ::ReplaceFileW(target.c_str(), temporary.c_str(),
                              windows::SystemPath(backup).c_str(),
                              REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                              nullptr, nullptr) != 0;
    });
    if (replaced) {
        // The temporary name no longer exists; clearing it tells the destructor that there is
        // nothing to delete.
        temporary_.clear();
        return backup;
    }
    // Refused after the target went to the backup name: the target's name is free.
    const bool targetKept = ::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    // targetKept is worked out before this call because a failing move would overwrite the error
    // it depends on.
    const bool moved = RetriedWhileInUse([&] {
        return ::MoveFileExW(temporary.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    if (!moved) Fail(LastErrorText());
    temporary_.clear();
    // The caller gets the backup's path when the old file still exists under it, and nothing when
    // the move replaced the old file or there was none.
    if (targetKept) return backup;
    return std::nullopt;
}

// Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name. False leaves the temporary
// file closed but in place, so the caller can try another path; Finish is therefore skipped when
// handle_ is already -1.
bool DurableFile::CommitAsNew(const std::filesystem::path& path) {
    if (handle_ != -1) Finish();
    if (!::MoveFileExW(windows::SystemPath(temporary_).c_str(), windows::SystemPath(path).c_str(),
                       MOVEFILE_WRITE_THROUGH)) {
        if (NameTaken()) return false;
        Fail(LastErrorText());
    }
    temporary_.clear();
    return true;
}

std::filesystem::path MoveToNewTimestampedName(const std::filesystem::path& file,
                                               const std::string& stem) {
    const auto moved = CreateTimestamped(
        file.parent_path(), stem, "",
        [&](const std::filesystem::path& path) {
            // No replace flag here either: an existing file at the new name makes the move fail,
            // and NameTaken tells that case from real errors.
            return ::MoveFileExW(windows::SystemPath(file).c_str(),
                                 windows::SystemPath(path).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        },
        NameTaken);
    if (!moved) throw FileError("Cannot rename " + PathText(file) + ": " + LastErrorText());
    return *moved;
}

bool ProcessMayStillRun(unsigned long id) {
    if (id == ::GetCurrentProcessId()) return true;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    // Being denied access means that a process with this id exists, so the answer stays true.
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle becomes signaled when the process ends, so a timeout after zero wait means
    // it is running. Opening it proves too little: an ended process can be opened while someone
    // still holds a handle to it.
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

}  // namespace orvantis
