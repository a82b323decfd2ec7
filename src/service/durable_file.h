#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvantis {

// What identifies one version of a file on disk: a file rewritten or replaced by anyone
// else since it was read has another stamp.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    ino_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of path; throws ServiceError when it cannot be read.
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
    // Flushes, syncs and renames over the target. Without it the target is left untouched.
    void Commit();

  private:
    void Flush();
    void StartWriteOut();
    [[noreturn]] void Fail(const std::string& what) const;

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::string buffer_;
    std::size_t written_ = 0;        // bytes handed to the file so far
    std::size_t writeOutStart_ = 0;  // the first of them the disk was not yet asked to take
};

// Writes bytes to a new file in folder named stem-YYYYMMDD-HHMMSS[-n]extension, never
// overwriting an existing one, flushed to disk; returns its path.
std::filesystem::path WriteNewTimestampedFile(const std::filesystem::path& folder,
                                              const std::string& stem, const std::string& extension,
                                              std::string_view bytes);

// Keeps the file original, whose content is bytes, as a new timestamped file in folder (see
// WriteNewTimestampedFile): as a hard link where the file system allows one, which costs no
// copy (the original's name is about to be renamed over, so the link alone keeps its bytes),
// else as a written copy of bytes.
std::filesystem::path KeepTimestampedCopy(const std::filesystem::path& folder,
                                          const std::string& stem, const std::string& extension,
                                          const std::filesystem::path& original,
                                          std::string_view bytes);

}  // namespace orvantis
