#include "base/durable_file.h"

#include <cstdlib>

#include "base/durable_file_platform.h"
#include "base/file_clock.h"
#include "base/file_error.h"
#include "base/path_text.h"

namespace orvantis {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

std::string DurableFile::EmptyBuffer() {
    std::string buffer;
    buffer.reserve(kBufferSize);
    return buffer;
}

void DurableFile::Append(std::string_view bytes) {
    // Flushing first keeps the bytes in order when a large piece bypasses the buffer, and keeps
    // the buffer within its reserved size: with 1,000,000 bytes waiting, 100,000 more would pass
    // 1,048,576.
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
        WriteOut(bytes);
        return;
    }
    buffer_.append(bytes);
}

void DurableFile::Flush() {
    WriteOut(buffer_);
    buffer_.clear();
}

void DurableFile::WriteOut(std::string_view bytes) {
    try {
        WriteToTemporary(bytes);
    } catch (const FileError& error) {
        // The caught text is only the reason; Fail adds the target's path, the name the caller
        // knows.
        Fail(error.what());
    }
    // Counted before StartWriteOut, which works out from written_ how much the disk was not yet
    // asked to take.
    written_ += bytes.size();
    StartWriteOut();
}

void DurableFile::Fail(const std::string& what) const {
    throw FileError("Cannot write " + PathText(target_) + ": " + what);
}

std::filesystem::path WriteNewTimestampedFile(const std::filesystem::path& folder,
                                              const std::string& stem, const std::string& extension,
                                              std::string_view bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw FileError("Cannot create the folder " + PathText(folder) + ": " + error.message());
    }
    // Such a folder holds only the program's files: what a killed process left there, also
    // beside a file rewritten in place (a run's record), goes before a file is added.
    RemoveAbandonedTemporaryFilesIn(folder);
    DurableFile file(folder / Utf8Path(stem + extension));
    file.Append(bytes);
    const auto written = CreateTimestamped(
        folder, stem, extension,
        [&](const std::filesystem::path& path) { return file.CommitAsNew(path); },
        [] { return true; });
    if (!written)
        throw FileError("Cannot write a new file in " + PathText(folder) + ": no free name");
    return *written;
}

std::string TemporaryPrefixOf(const std::filesystem::path& target) {
    std::string prefix = ".";
    return prefix.append(PathText(target.filename())).append(".tmp-");
}

namespace {

// Removes the temporary files in folder whose names begin with prefix, or, for an empty
// prefix, every one named as DurableFile names them (.NAME.tmp-PID-...), unless the process
// that made it may still be writing it. The name carries its maker's process id; one with
// prefix but without an id (from an earlier version) has no owner that could still write it.
void RemoveAbandoned(const std::filesystem::path& folder, const std::string& prefix) {
    constexpr std::string_view kMark = ".tmp-";
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = PathText(item.path().filename());
        std::size_t ownerAt = prefix.size();
        if (prefix.empty()) {
            const auto mark = name.rfind(kMark);
            if (!name.starts_with('.') || mark == std::string::npos) continue;
            ownerAt = mark + kMark.size();
        } else if (!name.starts_with(prefix)) {
            continue;
        }
        const auto dash = name.find('-', ownerAt);
        const std::string owner =
            name.substr(ownerAt, dash == std::string::npos ? dash : dash - ownerAt);
        char* end = nullptr;
        const unsigned long id = std::strtoul(owner.c_str(), &end, 10);
        const bool hasOwner = id > 0 && end != owner.c_str() && *end == '\0';
        if (hasOwner ? ProcessMayStillRun(id) : prefix.empty()) continue;
        std::filesystem::remove(item.path(), error);
    }
}

}  // namespace

void RemoveAbandonedTemporaryFiles(const std::filesystem::path& target) {
    RemoveAbandoned(target.has_parent_path() ? target.parent_path() : ".",
                    TemporaryPrefixOf(target));
}

void RemoveAbandonedTemporaryFilesIn(const std::filesystem::path& folder) {
    RemoveAbandoned(folder, {});
}

std::optional<std::filesystem::path> CreateTimestamped(
    const std::filesystem::path& folder, const std::string& stem, const std::string& extension,
    const std::function<bool(const std::filesystem::path&)>& create,
    const std::function<bool()>& nameTaken) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw FileError("Cannot create the folder " + PathText(folder) + ": " + error.message());
    }
    // The stamp is read once, so that retries differ only in their number: stem-20250101-120000,
    // then the same with -1, up to -999.
    const std::string base = stem + "-" + FileTimeStamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = base;
        if (attempt != 0) name.append("-").append(std::to_string(attempt));
        const auto path = folder / Utf8Path(name.append(extension));
        if (create(path)) return path;
        // Asked directly after create, because the answer may rest on errno, which another call
        // could change.
        if (!nameTaken()) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace orvantis
