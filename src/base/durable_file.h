#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvantis {

// What identifies one version of a file on disk: a file rewritten or replaced by anyone
// else since it was read has another stamp.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t fileId = 0;  // the file's number on its volume (inode, file index)
    bool operator==(const FileStamp&) const = default;
};

// The stamp of path; throws FileError when it cannot be read.
[[nodiscard]] FileStamp StampOf(const std::filesystem::path& path);

// Writes a file so that a crash at any moment leaves either the old file or the complete
// new one: the bytes go to a temporary file in the same folder, are flushed to disk, and
// the temporary file is renamed over the target. Appends are buffered. The file keeps the
// permission bits of the one it replaces; a new one gets those the umask leaves of rw-rw-rw-.
class DurableFile {
  public:
    explicit DurableFile(std::filesystem::path target);
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    void Append(std::string_view bytes);
    // Flushes and syncs what was appended, so that a later Commit has nothing left to wait
    // for; the target is still untouched.
    void Sync();
    // Flushes, syncs and puts the new file in the target's place, dropping what stood there.
    // Without it the target is left untouched.
    void Commit();
    // Flushes and syncs, then puts the new file at the target in one step that keeps whatever
    // stood at the target at that moment whole under another name, which is returned for the
    // caller to check and then keep or remove: a swap of the two names (renameat2 with
    // RENAME_EXCHANGE), or on Windows ReplaceFileW, which also gives the new file the old one's
    // ACL, owner and attributes. Where the system can do neither (a missing target, some file
    // systems), it renames over the target as Commit does and returns nothing.
    [[nodiscard]] std::optional<std::filesystem::path> CommitExchanging();
    // Flushes, syncs and gives the new file the name path, in the target's folder, unless a
    // file already has that name: false then, and the new file waits for another name.
    [[nodiscard]] bool CommitAsNew(const std::filesystem::path& path);

  private:
    // Flushes, syncs and closes the temporary file, which then only waits to be renamed.
    void Finish();
    void Flush();
    // Hands bytes to the temporary file, then lets the disk start on what was handed over.
    void WriteOut(std::string_view bytes);
    // Writes bytes to the temporary file; throws FileError with the reason.
    void WriteToTemporary(std::string_view bytes);
    void StartWriteOut();
    [[noreturn]] void Fail(const std::string& what) const;
    // An empty buffer with room for what Append gathers before it writes.
    static std::string EmptyBuffer();

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty once it took its place
    std::intptr_t handle_ = -1;        // the temporary file's descriptor or handle; -1 once closed
    std::string buffer_ = EmptyBuffer();
    std::size_t written_ = 0;        // bytes handed to the file so far
    std::size_t writeOutStart_ = 0;  // the first of them the disk was not yet asked to take
};

// Writes bytes to a new file in folder named stem-YYYYMMDD-HHMMSS[-n]extension, never
// overwriting an existing one, flushed to disk; returns its path. The file appears under that
// name only whole: the bytes go to a temporary file first, which a failure removes.
std::filesystem::path WriteNewTimestampedFile(const std::filesystem::path& folder,
                                              const std::string& stem, const std::string& extension,
                                              std::string_view bytes);

// Moves file to a new name in its folder, stem-YYYYMMDD-HHMMSS[-n], never replacing an
// existing one; returns the new name.
std::filesystem::path MoveToNewTimestampedName(const std::filesystem::path& file,
                                               const std::string& stem);

// Removes the temporary files that DurableFile left beside target in a process that ended
// before it could remove them (it was killed, or the machine stopped).
void RemoveAbandonedTemporaryFiles(const std::filesystem::path& target);
// The same for every file of folder.
void RemoveAbandonedTemporaryFilesIn(const std::filesystem::path& folder);

}  // namespace orvantis
