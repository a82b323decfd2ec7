/*
 * Holds the part of durable writing that needs no system calls of its own: appended bytes gather
 * in a 1 MiB buffer and go to the temporary file in order. It also names temporary files, clears
 * abandoned ones and searches for a free timestamped name. WriteNewTimestampedFile joins these
 * steps, and the name is taken only after all bytes are appended.
 */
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
    // The temporary file is named for stem and extension, so that one a killed process left is
    // found and removed here.
    const auto named = folder / Utf8Path(stem + extension);
    RemoveAbandonedTemporaryFiles(named);
    DurableFile file(named);
    file.Append(bytes);
    // CommitAsNew returns false only for a taken name and throws on other failures, so the second
    // function can always answer true.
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

void RemoveAbandonedTemporaryFiles(const std::filesystem::path& target) {
    const std::string prefix = TemporaryPrefixOf(target);
    std::error_code error;
    // A bare file name has an empty parent path, which cannot be opened as a folder.
    const auto folder = target.has_parent_path() ? target.parent_path() : ".";
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = PathText(item.path().filename());
        if (!name.starts_with(prefix)) continue;
        // The name carries its maker's process id; one without (from an earlier version)
        // has no owner that could still be writing it.
        const auto dash = name.find('-', prefix.size());
        // For the target book.txt, ".book.txt.tmp-4711-Ab3xYz" gives the owner "4711"; without a
        // second dash the whole rest is taken.
        const std::string owner =
            name.substr(prefix.size(), dash == std::string::npos ? dash : dash - prefix.size());
        char* end = nullptr;
        const unsigned long id = std::strtoul(owner.c_str(), &end, 10);
        // The number must be nonzero and fill the whole text: "12ab" stops at the a and counts as
        // having no owner.
        const bool hasOwner = id > 0 && end != owner.c_str() && *end == '\0';
        if (hasOwner && ProcessMayStillRun(id)) continue;
        std::filesystem::remove(item.path(), error);
    }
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
